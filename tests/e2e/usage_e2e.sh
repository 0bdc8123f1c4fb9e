#!/usr/bin/env bash
# "pondrel --help" and "pondrel --version": run inside desktop.sh, with a tray host and a
# start script that would show if the tray started.
set -euo pipefail
bin=$1
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
. "$(dirname "$0")/wait.sh"

echo start > "$root/start.txt"
printf '%s\n' "$root/start.txt" > "$root/start.pnts"
mkdir -p "$XDG_CONFIG_HOME/Wendle"
printf '[pondrel]\r\nOnAppStart=%s\r\n' "$root/start.pnts" > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"

timeout "$(scaled 20)" "$bin" --help > "$root/help.out" || fail "--help: exit code $?"
for usage in "pondrel  " "pondrel SCRIPT.pnts  " "pondrel SCRIPT.pnts run" "pondrel LIST.pntl" "--version"; do
    grep -F -- "$usage" "$root/help.out" >/dev/null || fail "--help lacks \"$usage\": $(cat "$root/help.out")"
done
timeout "$(scaled 20)" "$bin" --version > "$root/version.out" || fail "--version: exit code $?"
grep -E '^pondrel [0-9]+\.[0-9]+\.[0-9]+$' "$root/version.out" >/dev/null ||
    fail "--version printed: $(cat "$root/version.out")"

sleep 0.5
[ ! -s "$log" ] || fail "the start script ran"
! xwininfo -root -tree | grep '"pondrel": ("pondrel"' >/dev/null || fail "a tray icon appeared"
echo "PASS"
