#!/usr/bin/env bash
# With no display at all (an empty environment: no DISPLAY, WAYLAND_DISPLAY or
# QT_QPA_PLATFORM), as over SSH, in a script or a package check: --help and --version print
# and end with 0; the tray, the editors and a run say why they cannot start in one line on
# standard error and end with 1, never with the toolkit's abort (134). So does a display
# that cannot be used, with the reason Qt's platform plugin gives.
#   nodisplay_e2e.sh <pondrel binary>
set -euo pipefail
. "$(dirname "$0")/wait.sh"
bin=$(realpath "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-nodisplay.XXXXXX")
trap 'rm -rf "$root"' EXIT
cd "$root"

# Only the sanitizer build's own options pass into the empty environment.
sanitizers=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!name:-}" ] || sanitizers+=("$name=${!name}")
done

# run <expected exit code> [VAR=value...] -- args...
run() {
    local expected=$1 rc
    shift
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    env -i "${sanitizers[@]}" "${vars[@]}" "$bin" "$@" >"$root/out" 2>"$root/err" && rc=0 || rc=$?
    [ "$rc" = "$expected" ] || fail "pondrel $* (${vars[*]}): exit code $rc, not $expected; stderr: $(cat "$root/err")"
}

run 0 -- --help
grep -F -- "pondrel SCRIPT.pnts run" "$root/out" >/dev/null || fail "--help printed: $(cat "$root/out")"
[ ! -s "$root/err" ] || fail "--help wrote to stderr: $(cat "$root/err")"
run 0 -- --version
grep -E '^pondrel [0-9]+\.[0-9]+\.[0-9]+$' "$root/out" >/dev/null || fail "--version printed: $(cat "$root/out")"

one_line() {
    [ ! -s "$root/out" ] || fail "$1: printed on stdout: $(cat "$root/out")"
    [ "$(wc -l <"$root/err")" = 1 ] && grep -E "^pondrel: no display to show the tray or an editor on: $2" "$root/err" >/dev/null ||
        fail "$1: stderr is not the one line: $(cat "$root/err")"
}
echo "/tmp" > "$root/a.pnts"
echo "A|$root/a.pnts||||" > "$root/l.pntl"
for args in "" "$root/a.pnts" "$root/a.pnts run" "$root/l.pntl" "--helpme"; do
    # shellcheck disable=SC2086
    run 1 -- $args
    one_line "pondrel $args" "neither DISPLAY nor WAYLAND_DISPLAY is set"
done
# A display that cannot be used: the line names it and says what Qt's platform plugin found.
run 1 DISPLAY=:64999 -- "$root/a.pnts"
one_line "an X display without a server" "could not start on it \(DISPLAY=:64999\): could not connect to display :64999$"
if [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ]; then
    run 1 XDG_RUNTIME_DIR="$root" WAYLAND_DISPLAY=none QT_QPA_PLATFORM=wayland -- "$root/a.pnts"
    one_line "a Wayland display without a compositor" \
        "could not start on it \(WAYLAND_DISPLAY=none QT_QPA_PLATFORM=wayland\): Failed to create wl_display"
fi
run 1 QT_QPA_PLATFORM=nosuch -- "$root/a.pnts"
one_line "a platform Qt does not have" "could not start on it \(QT_QPA_PLATFORM=nosuch\): Could not find the Qt platform plugin \"nosuch\""
[ "$(ls -A "$root")" = "$(printf 'a.pnts\nerr\nl.pntl\nout')" ] || fail "files appeared: $(ls -A "$root")"
echo "PASS"
