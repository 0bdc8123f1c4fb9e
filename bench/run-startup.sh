#!/usr/bin/env bash
# Runs bench_Startup on a private X server with a tray host, in one of three settings:
#   (default)  trayer (XEmbed), no session bus
#   --bus      trayer (XEmbed), a private session bus without a StatusNotifierItem host
#   --sni      a StatusNotifierItem host on a private session bus (tests/e2e/sni_host.py)
#   bench/run-startup.sh [--keys] [--bus|--sni] <build dir> [benchmark options]
# --keys gives pondrel a current list of 20 tasks with a global key each (PONDREL_STARTUP_KEYS
# sets another number). PONDREL_STARTUP_ROUNDS sets the number of alternating rounds (15).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --keys ]; then
    export PONDREL_STARTUP_KEYS=${PONDREL_STARTUP_KEYS:-20}
    shift
fi
mode=none
case "${1:-}" in
--bus) mode=bus; shift ;;
--sni) mode=sni; shift ;;
esac
build=$(cd "$1" && pwd); shift
export PONDREL_BIN="$build/src/pondrel" PONDREL_REFERENCE_TRAY="$build/bench/reference_tray"
export PONDREL_TEST_TIMEOUT=1200
bench="$build/bench/bench_Startup"
desktop="$here/../tests/e2e/desktop.sh"
case "$mode" in
none)
    # Said outright: with dbus-x11 installed an unset address starts a bus for the display.
    exec "$desktop" env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$bench" "$@" ;;
bus)
    exec "$desktop" dbus-run-session -- "$bench" "$@" ;;
sni)
    export PONDREL_SNI=1
    exec "$desktop" --no-tray dbus-run-session -- bash -c '
        . "$(dirname "$0")/wait.sh"
        "$0" serve & host=$!
        trap "kill $host" EXIT
        host_up() {
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q true
        }
        wait_until 100 host_up || { echo "no StatusNotifierItem host" >&2; exit 1; }
        "$@"' "$here/../tests/e2e/sni_host.py" "$bench" "$@" ;;
esac
