# The end-to-end scripts' shared helpers, sourced: failing with what helps to find the cause,
# and waiting for conditions.

# fail MESSAGE... ends the test. Each command given to on_fail first shows what helps to find
# the cause (a log's last lines, say), in the order given.
fail_hooks=()
on_fail() { fail_hooks+=("$1"); }
fail() {
    echo "FAIL: $*" >&2
    local hook
    for hook in ${fail_hooks[@]+"${fail_hooks[@]}"}; do
        eval "$hook" >&2 || true
    done
    exit 1
}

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
