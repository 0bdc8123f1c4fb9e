#!/usr/bin/env bash
# Run inside desktop.sh. Installs pondrel into the scratch desktop, opens a task list with
# xdg-open as a file manager would, and checks that the installed pondrel shows its task
# list editor on that file; Cancel (Escape) then ends it without writing anything.
#   desktop.sh desktop_open.sh <build-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/install_lib.sh"
. "$(dirname "$0")/wait.sh"
[ -n "${PONDREL_TEST_ROOT:-}" ] || fail "run me inside tests/e2e/desktop.sh"

root=$PONDREL_TEST_ROOT
prefix=$root/prefix
install_pondrel "$build" "$prefix"

mkdir -p "$root/files"
list="$root/files/my list.pntl"
printf 'Notes|%s\r\n' "$root/files/notes.pnts" > "$list"
cp "$list" "$root/list.before"

xdg-open "$list" >"$root/xdg-open.log" 2>&1 &
opener=$!

window=$(timeout "$(scaled 30)" xdotool search --sync --name '^pondrel Task List Editor$' | head -n 1) \
    || { cat "$root/xdg-open.log" "$PONDREL_OPENED_LOG" >&2; fail "the task list editor did not appear"; }
pid=$(xdotool getwindowpid "$window") || fail "no process for the editor window"
exe=$(readlink -f "/proc/$pid/exe")
[ "$exe" = "$(readlink -f "$prefix/bin/pondrel")" ] || fail "the editor belongs to $exe, not the installed pondrel"
mapfile -d '' argv < "/proc/$pid/cmdline"
[ "${argv[1]:-}" = "$list" ] || fail "pondrel got '${argv[1]:-}' instead of the list's path"

# No window manager: give the editor the keyboard focus by hand.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Escape

# pondrel ends once the editor is gone, and xdg-open with it.
if ! timeout "$(scaled 30)" tail --pid="$opener" -f /dev/null; then
    kill "$pid" 2>/dev/null
    fail "pondrel did not end after Cancel"
fi
wait "$opener" || fail "xdg-open reported failure: $(cat "$root/xdg-open.log")"

cmp -s "$list" "$root/list.before" || fail "the task list was changed"
[ ! -e "$XDG_CONFIG_HOME/Wendle/Wendle.cfg" ] || fail "Cancel wrote the configuration file"
[ ! -s "$PONDREL_OPENED_LOG" ] || fail "xdg-open went to the default text handler: $(cat "$PONDREL_OPENED_LOG")"
echo "xdg-open of a task list: the installed pondrel edited it, Cancel wrote nothing"
