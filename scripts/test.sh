#!/usr/bin/env bash
# Installs what is missing, builds pondrel with its tests and benchmarks, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPONDREL_BUILD_TESTS=ON -DPONDREL_BUILD_BENCH=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure --no-tests=error -j2
