#!/usr/bin/env bash
# Installs what is missing, builds pondrel with its tests and benchmarks, and runs every test.
#   scripts/test.sh           everything, as CI runs it
#   scripts/test.sh --quick   build and the unit suites only: no desktop, Wine, long runs,
#                             fuzzing or sanitizer build (for the edit-build-test loop)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = --quick ] && quick=1
if [ "$quick" = 1 ]; then scripts/deps.sh quick; else scripts/deps.sh test; fi
# Sources as .clang-format describes them (scripts/format.sh rewrites them so).
scripts/format.sh --check
# Every build below treats a compiler warning as an error.
export PONDREL_WERROR=ON
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDREL_WERROR=ON \
      -DPONDREL_BUILD_TESTS=ON -DPONDREL_BUILD_BENCH=ON >/dev/null
cmake --build build/test
if [ "$quick" = 1 ]; then
    exec ctest --test-dir build/test --output-on-failure --no-tests=error -j2 -LE 'desktop|win32|long'
fi
ctest --test-dir build/test --output-on-failure --no-tests=error -j2

# pondrel.exe with its suites, tray, file-handler starts and installer under Wine, when this
# machine holds a Qt for Windows already or PONDREL_WIN_SEED names a prebuilt one (CI's
# .ci/run does); otherwise it says what it skips (building Qt from the sources takes ~40 min:
# run scripts/windows.sh once).
scripts/windows.sh --if-cached

# Every libFuzzer target for a few seconds, so that they keep building and stay clean
# (longer runs: fuzz/run.sh <seconds-per-target>).
fuzz/run.sh 5

# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer. Leaks inside third-party libraries (fonts, X, D-Bus) are suppressed by
# tests/lsan.supp; a leak or a report in pondrel's own code fails the run.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPONDREL_SANITIZE=ON -DPONDREL_WERROR=ON \
      -DPONDREL_BUILD_TESTS=ON -DPONDREL_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j2

# A skipped Windows build is easy to miss in the middle of the output.
if [ -f build/windows/SKIPPED ]; then
    cat build/windows/SKIPPED
fi
