#!/usr/bin/env bash
# Files dropped from another program onto the editors, with a real drag between two
# processes (XDND on the X server): run inside desktop.sh --no-tray.
#   drop_e2e.sh <pondrel binary> <drag source binary>
set -euo pipefail
bin=$(realpath "$1") source=$(realpath "$2")
root=$PONDREL_TEST_ROOT
. "$(dirname "$0")/wait.sh"

wait_window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1; }
said() { grep -x -- "$1" "$root/source.out" >/dev/null; }

wait_exit() {
    local pid=$1 rc
    wait_gone "$pid" || fail "pondrel did not end"
    wait "$pid" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "exit code $rc"
}

# Drags the paths from the source window onto the point (x, y) of the screen and drops them
# there once the target has said it takes them. The source stays (the target reads the data
# from it after the drop) until end_source.
drag_to() {
    local x=$1 y=$2
    shift 2
    "$source" "$@" >"$root/source.out" 2>"$root/source.err" &
    source_pid=$!
    wait_window '^pondrel drag source$' >/dev/null || fail "the drag source did not open"
    xdotool mousemove --sync 40 40 mousedown 1
    wait_until 100 said dragging || fail "no drag started: $(cat "$root/source.out" "$root/source.err")"
    xdotool mousemove --sync "$x" "$y"
    xdotool mousemove --sync $((x + 4)) $((y + 2))
    wait_until 100 said "action 1" || fail "the target did not take the drag: $(cat "$root/source.out")"
    xdotool mouseup 1
    wait_until 100 said "ended 1" || fail "the drop did not end as a copy: $(cat "$root/source.out")"
}
end_source() {
    kill "$source_pid"
    wait "$source_pid" 2>/dev/null || true
}

# A point inside a window: its top left corner plus (dx, dy).
inside() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
    echo "$((X + $2)) $((Y + $3))"
}

mkdir -p "$root/my folder"
echo "content" > "$root/read me.txt"

# The script editor: the file and the folder go in below the text, one per line, with the
# folder's separator as Insert Directory adds it.
printf 'first\r\n' > "$root/daily.pnts"
"$bin" "$root/daily.pnts" >"$root/edit.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel :: Task Editor :: daily.pnts$') || fail "the script editor did not open"
# shellcheck disable=SC2046
drag_to $(inside "$editor" 300 300) "$root/read me.txt" "$root/my folder"
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+s ctrl+F4
wait_exit "$app"
end_source
expected=$(printf 'first\r\n%s\r\n%s/\r\n' "$root/read me.txt" "$root/my folder")
[ "$(cat "$root/daily.pnts")" = "$expected" ] || fail "the script holds: $(cat -A "$root/daily.pnts")"

# The list editor: dropped task scripts become tasks; the text file is passed over. OK on
# the changed list asks to save it first: Yes.
printf 'weekly\r\n' > "$root/weekly.pnts"
printf 'First|%s||||\r\n' "$root/daily.pnts" > "$root/tasks.pntl"
"$bin" "$root/tasks.pntl" >"$root/list.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel Task List Editor$') || fail "the list editor did not open"
# shellcheck disable=SC2046
drag_to $(inside "$editor" 300 200) "$root/weekly.pnts" "$root/read me.txt" "$root/daily.pnts"
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers Return
question=$(wait_window '^Question$') || fail "no question on OK"
xdotool windowfocus --sync "$question"
xdotool key --clearmodifiers Return
wait_exit "$app"
end_source
expected=$(printf 'First|%s||||\r\nweekly|%s||||\r\ndaily|%s||||\r\n' "$root/daily.pnts" "$root/weekly.pnts" \
    "$root/daily.pnts")
[ "$(cat "$root/tasks.pntl")" = "$expected" ] || fail "the list holds: $(cat -A "$root/tasks.pntl")"

# Hostile drops: a name with a line break, a "|" the list cannot hold and a file of another
# computer are refused in one report once the drop is over; the rest goes in.
broken="$root/two"$'\n'"lines.pnts"
barred="$root/a|b.pnts"
remote="file://fileserver/share/remote.pnts"
printf '/tmp\r\n' > "$broken"
printf '/tmp\r\n' > "$barred"
dismiss_report() {
    local report
    report=$(wait_window '^pondrel$') || fail "no report of what the drop refused"
    xdotool windowfocus --sync "$report"
    xdotool key --clearmodifiers Return
    wait_until 100 sh -c '! xdotool search --onlyvisible --name "^pondrel\$" >/dev/null' \
        || fail "the report did not close"
}

printf 'first\r\n' > "$root/hostile.pnts"
"$bin" "$root/hostile.pnts" >"$root/edit2.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel :: Task Editor :: hostile.pnts$') || fail "the script editor did not open"
# shellcheck disable=SC2046
drag_to $(inside "$editor" 300 300) "$broken" "$remote" "$root/read me.txt"
end_source
dismiss_report
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+s ctrl+F4
wait_exit "$app"
expected=$(printf 'first\r\n%s\r\n' "$root/read me.txt")
[ "$(cat "$root/hostile.pnts")" = "$expected" ] || fail "the hostile drop left: $(cat -A "$root/hostile.pnts")"

: > "$root/hostile.pntl"
"$bin" "$root/hostile.pntl" >"$root/list2.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel Task List Editor$') || fail "the list editor did not open"
# shellcheck disable=SC2046
drag_to $(inside "$editor" 300 200) "$barred" "$broken" "$remote" "$root/weekly.pnts"
end_source
dismiss_report
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+s ctrl+F4
wait_exit "$app"
expected=$(printf 'weekly|%s||||\r\n' "$root/weekly.pnts")
[ "$(cat "$root/hostile.pntl")" = "$expected" ] || fail "the hostile drop left: $(cat -A "$root/hostile.pntl")"

# 500 task scripts at once: each becomes a task, in the drag's order.
mkdir -p "$root/many"
many=()
for i in $(seq -w 1 500); do
    printf '/tmp\r\n' > "$root/many/s$i.pnts"
    many+=("$root/many/s$i.pnts")
done
: > "$root/many.pntl"
"$bin" "$root/many.pntl" >"$root/list3.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel Task List Editor$') || fail "the list editor did not open"
# shellcheck disable=SC2046
drag_to $(inside "$editor" 300 200) "${many[@]}"
end_source
xdotool windowfocus --sync "$editor"
xdotool key --clearmodifiers ctrl+s ctrl+F4
wait_exit "$app"
[ "$(grep -c '||||' "$root/many.pntl")" = 500 ] || fail "500 dropped, the list holds $(grep -c '||||' "$root/many.pntl")"
[ "$(head -1 "$root/many.pntl")" = "$(printf 's001|%s||||\r' "$root/many/s001.pnts")" ] \
    || fail "the first task is $(head -1 "$root/many.pntl" | cat -A)"
[ "$(tail -1 "$root/many.pntl")" = "$(printf 's500|%s||||\r' "$root/many/s500.pnts")" ] \
    || fail "the last task is $(tail -1 "$root/many.pntl" | cat -A)"
echo "PASS"
