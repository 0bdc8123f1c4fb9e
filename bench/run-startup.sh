#!/usr/bin/env bash
# Runs bench_Startup on a private X server with a tray host: trayer (XEmbed), or with
# --sni a StatusNotifierItem host on a private session bus (tests/e2e/sni_host.py).
#   bench/run-startup.sh [--sni] <build dir> [benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sni=0
if [ "${1:-}" = --sni ]; then sni=1; shift; fi
build=$(cd "$1" && pwd); shift
export PONDREL_BIN="$build/src/pondrel" PONDREL_REFERENCE_TRAY="$build/bench/reference_tray"
export PONDREL_TEST_TIMEOUT=600
if [ "$sni" = 0 ]; then
    exec "$here/../tests/e2e/desktop.sh" "$build/bench/bench_Startup" "$@"
fi
export PONDREL_SNI=1
exec "$here/../tests/e2e/desktop.sh" --no-tray dbus-run-session -- sh -c '
    "$0" serve & host=$!
    trap "kill $host" EXIT
    sleep 1
    "$@"' "$here/../tests/e2e/sni_host.py" "$build/bench/bench_Startup" "$@"
