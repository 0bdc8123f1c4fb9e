#!/usr/bin/env bash
# Runs bench_Startup on a private X server with a tray host.
#   bench/run-startup.sh <build dir> [benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd); shift
export PONDREL_BIN="$build/src/pondrel" PONDREL_REFERENCE_TRAY="$build/bench/reference_tray"
PONDREL_TEST_TIMEOUT=600 exec "$here/../tests/e2e/desktop.sh" "$build/bench/bench_Startup" "$@"
