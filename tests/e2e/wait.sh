# Waiting for conditions in the end-to-end scripts, sourced.

# Runs the command $2... every tenth of a second until it succeeds, for at most $1 tenths of
# a second (stretched by PONDREL_TIME_SCALE for the slower sanitizer build). Its status is
# the command's last: callers add "|| fail ...".
wait_until() {
    local tenths=$(($1 * ${PONDREL_TIME_SCALE:-1}))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# Whether process $1 has ended.
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits for process $1 to end, for at most $2 tenths of a second (default 100).
wait_gone() { wait_until "${2:-100}" process_gone "$1"; }

# $1 seconds stretched by PONDREL_TIME_SCALE, for a tool's own time-out (timeout, xdotool).
scaled() { echo $(($1 * ${PONDREL_TIME_SCALE:-1})); }
