#!/usr/bin/env bash
# An idle tray waits for events, on every kind of tray host (tests/e2e/idle_e2e.py):
# the four runs at the same time, each on a desktop of its own. An idle process is charged
# for what it runs itself, so the runs beside it do not count against it.
#   idle_e2e.sh <pondrel binary>
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
results=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-idle.XXXXXX")
trap 'rm -rf "$results"' EXIT

run() {
    local kind=$1
    shift
    "$here/desktop.sh" "$@" >"$results/$kind" 2>&1
    echo $? >"$results/$kind.rc"
}
run xembed "$here/idle_e2e.py" "$bin" xembed &
run sni --no-tray dbus-run-session -- "$here/idle_e2e.py" "$bin" sni &
run kded --no-tray dbus-run-session -- "$here/idle_e2e.py" "$bin" kded &
run none --no-tray "$here/idle_e2e.py" "$bin" none &
wait

status=0
for kind in xembed sni kded none; do
    cat "$results/$kind"
    [ "$(cat "$results/$kind.rc")" = 0 ] || status=1
done
exit $status
