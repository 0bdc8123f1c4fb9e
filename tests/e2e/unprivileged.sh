# Sourced by the tests whose desktop (sway, gnome-shell) refuses to run as root.

# run_unprivileged <script> [args...]: unless this already is that run, makes a scratch
# folder and runs the script again with PONDREL_SCRATCH naming it, on a private session
# bus, as nobody when we are root; then exits with the script's code.
run_unprivileged() {
    [ -n "${PONDREL_SCRATCH:-}" ] && return 0
    local script=$1; shift
    local root rc=0 as=()
    root=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-desktop.XXXXXX")
    chmod 755 "$root"
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$root"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        reachable_by "${as[@]}" -- "$script" "$@" || { rm -rf "$root"; exit 1; }
    fi
    local keep=()
    for name in PONDREL_SWAY_SHOT PONDREL_TIME_SCALE ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -n "${!name:-}" ] && keep+=("$name=${!name}")
    done
    "${as[@]}" env -i PATH="$PATH" PONDREL_SCRATCH="$root" "${keep[@]}" \
        dbus-run-session -- "$script" "$@" || rc=$?
    rm -rf "$root"
    exit $rc
}

# reachable_by <command prefix> -- <paths...>: whether the user that the prefix runs as can
# read every absolute path given (the test script, the program); says which it cannot.
reachable_by() {
    local as=()
    while [ "$1" != -- ]; do as+=("$1"); shift; done
    shift
    local path
    for path in "$@"; do
        case $path in /*) [ -e "$path" ] || continue ;; *) continue ;; esac
        "${as[@]}" test -r "$path" && continue
        echo "FAIL: the unprivileged user (nobody) that runs this desktop cannot read $path:" \
             "a folder above it is closed to others (a 0700 home, say). Give others x on" \
             "those folders, or put the checkout and the build where others can reach them." >&2
        return 1
    done
}

# The test environment (test_env.sh) in the scratch folder, on the private session bus.
use_scratch_home() {
    local bus=$DBUS_SESSION_BUS_ADDRESS
    . "$(dirname "${BASH_SOURCE[0]}")/test_env.sh"
    use_test_env "$PONDREL_SCRATCH"
    mkdir -p "$XDG_CONFIG_HOME/Wendle"
    export DBUS_SESSION_BUS_ADDRESS=$bus
}

# The processes a test starts in the background go into pids; they end when the test does.
end_started_on_exit() {
    pids=()
    trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
}

# When the test ends, on failure or a signal too: every process of this session, those it
# started and those the bus started for them, but the bus itself and the dbus-run-session
# that waits for the test.
end_session_on_exit() {
    stop_session() {
        local environ pid
        for environ in $(grep -lzxF "PONDREL_SCRATCH=$PONDREL_SCRATCH" /proc/[0-9]*/environ 2>/dev/null); do
            pid=${environ#/proc/}
            pid=${pid%/environ}
            [ "$pid" = $$ ] || [ "$pid" = "$PPID" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = dbus-daemon ] ||
                kill "$pid" 2>/dev/null || true
        done
        wait 2>/dev/null || true
    }
    trap stop_session EXIT
    trap 'exit 143' TERM INT HUP
}
