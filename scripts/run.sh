#!/usr/bin/env bash
# Installs what is missing, builds pondrel and runs it; arguments go to pondrel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPONDREL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target pondrel
exec build/release/src/pondrel "$@"
