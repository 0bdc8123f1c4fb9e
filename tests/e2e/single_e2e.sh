#!/usr/bin/env bash
# One tray per user on an X11 desktop: run inside desktop.sh.
#   single_e2e.sh <pondrel binary> no-bus       no session bus: the lock-file claim
#   single_e2e.sh <pondrel binary> autolaunch   inside desktop.sh --autolaunch-bus: no bus in
#                                              the environment, dbus-x11 installed, so the
#                                              first start brings up a bus for the display
#                                              and the starts claim a name on it
# Six starts at the same moment dock one icon and run the start script once; the others
# hand over to it, which brings up its task list editor, and end with code 0. SIGTERM then
# ends the tray as Exit does.
set -euo pipefail
bin=$1 mode=$2
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
config="$XDG_CONFIG_HOME/Wendle/Wendle.cfg"
. "$(dirname "$0")/handler_log.sh"

echo start > "$root/start.txt"; echo stop > "$root/stop.txt"
printf '%s\n' "$root/start.txt" > "$root/start.pnts"
printf '%s\n' "$root/stop.txt" > "$root/stop.pnts"
printf 'A|%s||||\r\n' "$root/start.pnts" > "$root/list.pntl"
mkdir -p "$(dirname "$config")"
printf '[pondrel]\r\nCurrentList=%s\r\nOnAppStart=%s\r\nOnAppStop=%s\r\n\r\n' \
    "$root/list.pntl" "$root/start.pnts" "$root/stop.pnts" > "$config"

docked_icons() {
    xwininfo -root -tree | awk '
        /"panel"/ && !inpanel { inpanel = 1; match($0, /^ */); depth = RLENGTH; next }
        inpanel { match($0, /^ */); if (RLENGTH <= depth) exit; if ($2 == "\"pondrel\":") n++ }
        END { print n + 0 }'
}

pids=()
for i in 1 2 3 4 5 6; do
    "$bin" >"$root/pondrel-$i.out" 2>&1 &
    pids+=($!)
done
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# Sets running to the starts that still run; whether at most one does.
one_left() {
    running=()
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running+=("$pid"); done
    [ ${#running[@]} -le 1 ]
}

# All but one end, each with code 0. How soon is measured by bench/run-handover.sh; the
# bound here only catches a start that hangs.
running=()
wait_until 600 one_left || true
[ ${#running[@]} = 1 ] || fail "${#running[@]} of 6 starts still run"
tray=${running[0]}
for pid in "${pids[@]}"; do
    [ "$pid" = "$tray" ] && continue
    wait "$pid" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "a second start ended with code $rc"
done

case $mode in
    no-bus) [ ! -e "$HOME/.dbus" ] || fail "a session bus was started" ;;
    autolaunch) ls "$HOME"/.dbus/session-bus/* >/dev/null 2>&1 || fail "no bus was started for the display" ;;
    *) fail "unknown mode $mode" ;;
esac

editors() { xdotool search --onlyvisible --name '^pondrel Task List Editor$' || true; }
# One icon, one editor, and the start script's one path (it reaches the handler through a
# detached xdg-open, so it comes late too).
one_of_each() {
    [ "$(docked_icons)" = 1 ] && [ "$(editors | wc -l)" = 1 ] && [ "$(cat "$log")" = "$root/start.txt" ]
}
what_came() {
    echo "$(docked_icons) icons docked, $(editors | wc -l) editors, $(wc -l <"$log") paths opened"
}
wait_until 200 one_of_each || fail "not one icon, one editor and one start script: $(what_came)"
# A second icon, editor or start script would come late: none may come in a settle window.
holds_for() {
    local tenths=$(($1 * ${PONDREL_TIME_SCALE:-1}))
    shift
    for _ in $(seq "$tenths"); do
        "$@" || return 1
        sleep 0.1
    done
}
holds_for 20 one_of_each || fail "more came after one of each: $(what_came)"
editor=$(editors | head -1)
xdotool windowfocus --sync "$editor"; xdotool key --clearmodifiers Escape

# A file-handler start stays independent of the running tray.
"$bin" "$root/start.pnts" run || fail "a task run beside the tray failed"
wait_until 100 log_lines_at_least 2 || fail "the task run beside the tray opened nothing"
[ "$(wc -l < "$log")" = 2 ] || fail "the task run beside the tray opened more than its one path"

kill -TERM "$tray"
wait "$tray" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM: exit code $rc"
wait_until 100 log_lines_at_least 3 || true
[ "$(tail -1 "$log")" = "$root/stop.txt" ] || fail "SIGTERM: the exit script did not run"
# A start script run twice would show late, as a third start.txt.
[ "$(sort "$log" | uniq -c | awk '{print $1}' | tr '\n' ' ')" = "2 1 " ] ||
    fail "the handler log is not one start, one task run and one stop"
echo "PASS"
