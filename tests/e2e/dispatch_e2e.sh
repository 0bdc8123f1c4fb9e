#!/usr/bin/env bash
# pondrel as the file handler of its two file types, end to end: run inside desktop.sh.
#   dispatch_e2e.sh <pondrel binary>
set -euo pipefail
bin=$(realpath "$1")
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
config="$XDG_CONFIG_HOME/Wendle/Wendle.cfg"
. "$(dirname "$0")/wait.sh"

# No tray icon may dock in the file-handler paths.
# grep reads all its input (no -q): a writer cut off early would fail the pipeline.
no_tray_icon() { ! xwininfo -root -tree | grep '"pondrel": ("pondrel"' >/dev/null; }

wait_window() { timeout "$(scaled 20)" xdotool search --sync --onlyvisible --name "$1" | head -1; }

wait_exit() {
    local pid=$1 rc
    wait_gone "$pid" || fail "pondrel did not end"
    wait "$pid" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "exit code $rc"
}

echo "content" > "$root/doc one.txt"
printf '%s\r\n' "$root/doc one.txt" > "$root/daily.pnts"

# A task script alone: edited, never run.
"$bin" "$root/daily.pnts" >"$root/edit.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel :: Task Editor :: daily.pnts$') || fail "the script editor did not open"
no_tray_icon || fail "a tray icon appeared"
xdotool windowfocus --sync "$editor"; xdotool key --clearmodifiers ctrl+F4
wait_exit "$app"
[ ! -s "$log" ] || fail "the script was run instead of edited"

# A task script with further arguments: run, and the application ends by itself, with no
# report waiting for an answer, since every path opened. The further argument is one the
# toolkit knows; it still counts as an argument.
timeout "$(scaled 20)" "$bin" "$root/daily.pnts" -reverse || fail "the run did not end by itself (code $?)"
wait_until 100 test -s "$log" || true
[ "$(cat "$log")" = "$root/doc one.txt" ] || fail "the script's file was not opened: $(cat "$log")"

# A task list, Cancel: nothing is written, not even the configuration folder.
printf 'Daily|%s||||\r\n' "$root/daily.pnts" > "$root/my list.pntl"
"$bin" "$root/my list.pntl" >"$root/list.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel Task List Editor$') || fail "the list editor did not open"
no_tray_icon || fail "a tray icon appeared"
xdotool windowfocus --sync "$editor"; xdotool key --clearmodifiers Escape
wait_exit "$app"
[ ! -e "$XDG_CONFIG_HOME/Wendle" ] || fail "Cancel wrote the configuration"

# The same list, OK, given by a relative path: stored under "Pondrel" as the absolute path
# made from the command's folder, which the tray, running elsewhere, can still find.
cd "$root"
"$bin" "my list.pntl" more >"$root/list.out" 2>&1 &
app=$!
editor=$(wait_window '^pondrel Task List Editor$') || fail "the list editor did not open"
xdotool windowfocus --sync "$editor"; xdotool key --clearmodifiers Return
wait_exit "$app"
[ "$(cat "$config")" = "$(printf '[Pondrel]\r\nCurrentList=%s/my list.pntl\r\n\r' "$root")" ] ||
    fail "unexpected configuration: $(od -c "$config" | head)"
echo "PASS"
