#!/usr/bin/env bash
# Runs bench_Idle on a private X server, on one kind of tray host:
#   (default)  trayer (XEmbed), no session bus
#   --sni      a StatusNotifierItem host on a private session bus (tests/e2e/sni_host.py)
#   --kded     KDE Plasma's watcher without its panel on a private session bus: it claims a
#              host, and none shows icons
#   --no-tray  no tray host and no session bus
#   bench/run-idle.sh [--sni|--kded|--no-tray] <build dir> [benchmark options]
# PONDREL_IDLE_SECONDS sets the length of a measured window (60), PONDREL_IDLE_WINDOWS
# their number (3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=xembed
case "${1:-}" in
--sni) mode=sni; shift ;;
--kded) mode=kded; shift ;;
--no-tray) mode=none; shift ;;
esac
build=$(cd "$1" && pwd); shift
export PONDREL_BIN="$build/src/pondrel" PONDREL_REFERENCE_TRAY="$build/bench/reference_tray"
export PONDREL_IDLE_HOST=$mode PONDREL_TEST_TIMEOUT=3600
bench="$build/bench/bench_Idle"
desktop="$here/../tests/e2e/desktop.sh"
# Said outright: with dbus-x11 installed an unset address starts a bus for the display.
no_bus=(env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)
case "$mode" in
xembed) exec "$desktop" "${no_bus[@]}" "$bench" "$@" ;;
none) exec "$desktop" --no-tray "${no_bus[@]}" "$bench" "$@" ;;
esac
exec "$desktop" --no-tray dbus-run-session -- bash -c '
    . "$(dirname "$0")/wait.sh"
    host=$1; shift
    "$0" serve $host & server=$!
    trap "kill $server" EXIT
    watcher_up() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q true
    }
    wait_until 100 watcher_up || { echo "no StatusNotifierWatcher" >&2; exit 1; }
    "$@"' "$here/../tests/e2e/sni_host.py" "$([ "$mode" = kded ] && echo kded || true)" "$bench" "$@"
