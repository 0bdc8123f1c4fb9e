#!/usr/bin/env bash
# Runs a command on a throw-away desktop: a real X server (Xvfb), the trayer tray host
# (unless --no-tray), fresh HOME and XDG folders, the C.UTF-8 locale, no session bus
# (unless --autolaunch-bus), and a default handler for files and folders that records
# every path xdg-open hands it.
#
#   desktop.sh [--no-tray] [--autolaunch-bus] command [args...]
#
# --autolaunch-bus leaves DBUS_SESSION_BUS_ADDRESS unset, as an X11 session with dbus-x11
# and no bus of its own has it: the first D-Bus client starts a bus for the display
# (dbus-launch --autolaunch), which every later one shares. That bus is stopped at the end.
#
# The command sees:
#   DISPLAY               the X server
#   PONDREL_TEST_ROOT     the scratch folder (HOME, XDG folders and the log live here)
#   PONDREL_OPENED_LOG    one line per path the recording handler received
# Everything started here is stopped when the command ends; the command's exit code is ours.
set -u
here=$(cd "$(dirname "$0")" && pwd)

tray=1 autolaunch=0
while [ $# -gt 0 ]; do
    case $1 in
        --no-tray) tray=0 ;;
        --autolaunch-bus) autolaunch=1 ;;
        *) break ;;
    esac
    shift
done
[ $# -ge 1 ] || { echo "usage: $0 [--no-tray] [--autolaunch-bus] command [args...]" >&2; exit 2; }

root=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-desktop.XXXXXX")
pids=()

# A bus that libdbus started for our display: dbus-launch names it in a file under HOME.
# Stopped while the X server still runs, so that its dbus-launch sees it go.
stop_autolaunched_bus() {
    local file pid
    for file in "$root"/home/.dbus/session-bus/*; do
        [ -f "$file" ] || continue
        pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=//p' "$file")
        [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = dbus-daemon ] && kill "$pid"
    done
}

# Processes started under this desktop that are still there (detached handlers, a
# dbus-launch): each has the scratch folder in its environment or on its command line.
stop_leftovers() {
    local environ pid
    pkill -f "$root/" 2>/dev/null
    for environ in $(grep -lzxF "PONDREL_TEST_ROOT=$root" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] && kill "$pid" 2>/dev/null
    done
}

cleanup() {
    stop_autolaunched_bus
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stop_leftovers
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$root"
}
trap cleanup EXIT

. "$here/test_env.sh"
use_test_env "$root"
export QT_QPA_PLATFORM=xcb
if [ "$autolaunch" = 1 ]; then
    command -v dbus-launch >/dev/null ||
        { echo "FAIL: dbus-launch not found (Debian: dbus-x11; scripts/deps.sh test installs it)" >&2; exit 1; }
    unset DBUS_SESSION_BUS_ADDRESS
fi

export PONDREL_TEST_ROOT="$root" PONDREL_OPENED_LOG="$root/opened.log"
record_opened_paths "$PONDREL_OPENED_LOG"

# Starts Xvfb on a free display and sets DISPLAY once the display answers. Says what it
# found when the display it reported does not answer.
# -noreset, as a desktop session has it: without it the server resets each time its last
# client leaves, and a client connecting at that moment is dropped ("could not connect to
# display"; about one connect in a hundred when clients come and go, as with --no-tray).
start_x_server() {
    local fd xvfb display=""
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -nolisten tcp -noreset -screen 0 1280x800x24 >"$root/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=($xvfb)
    # Under load the server may take a while; give it up to 30 s.
    read -r -t 30 -u "$fd" display || true
    exec {fd}<&-
    [ -n "$display" ] || { echo "Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; return 1; }
    if DISPLAY=":$display" timeout 30 xdotool getdisplaygeometry >/dev/null; then
        export DISPLAY=":$display"
        return 0
    fi
    echo "Xvfb ($xvfb) reported display :$display, which does not answer; X sockets:" \
         "$(ls /tmp/.X11-unix 2>/dev/null | tr '\n' ' ')" >&2
    cat "$root/xvfb.log" >&2
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    return 1
}
start_x_server || start_x_server || exit 1

if [ "$tray" = 1 ]; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
        --SetDockType true --transparent false >"$root/trayer.log" 2>&1 &
    pids+=($!)
    timeout 30 xdotool search --sync --name '^panel$' >/dev/null || { echo "trayer did not start" >&2; exit 1; }
fi

timeout --kill-after=5 "${PONDREL_TEST_TIMEOUT:-150}" "$@" </dev/null
exit $?
