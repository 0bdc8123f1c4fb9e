#!/usr/bin/env bash
# Runs bench_Handover on a private X server with a tray host (trayer): a second pondrel
# started while the tray runs, until it has handed over and ended, beside a bare Qt
# program's start to its end.
#   bench/run-handover.sh [--bus | --autolaunch-bus] <build dir> [benchmark options]
# Without an option there is no session bus (the lock-file handover); --bus runs on a
# private session bus (dbus-run-session); --autolaunch-bus leaves the bus address unset, as
# an X11 session with dbus-x11 does, so the first start brings up a bus for the display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bus=none
case ${1:-} in
    --bus) bus=private; shift ;;
    --autolaunch-bus) bus=autolaunch; shift ;;
esac
build=$(cd "$1" && pwd); shift
export PONDREL_BIN="$build/src/pondrel" PONDREL_REFERENCE_QUIT="$build/bench/reference_quit"
export PONDREL_TEST_TIMEOUT=600
bench=("$build/bench/bench_Handover" "$@")
case $bus in
    none) exec "$here/../tests/e2e/desktop.sh" "${bench[@]}" ;;
    private) exec "$here/../tests/e2e/desktop.sh" dbus-run-session -- "${bench[@]}" ;;
    autolaunch) exec "$here/../tests/e2e/desktop.sh" --autolaunch-bus "${bench[@]}" ;;
esac
