#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   fuzz/run.sh [seconds-per-target] [target...]
# Every target starts from its seed corpus (written by make_seeds.py) plus what earlier
# runs found (build/fuzz/corpus/<target>, kept between runs). A crash, a sanitizer report
# or a broken invariant fails the script; the input is left in build/fuzz/artifacts.
set -euo pipefail
seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PONDREL_FUZZ_BUILD:-$root/build/fuzz}

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DPONDREL_WERROR="${PONDREL_WERROR:-OFF}" >/dev/null
cmake --build "$build"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets <"$build/targets.txt"
fi

# Qt's own allocations that live until exit are not leaks of an input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts" "$build/logs"
failed=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    log=$build/logs/$target.log
    echo "== $target: ${seconds}s"
    if "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
        grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|cov:' "$log" | tail -n 1 || true
        grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
    else
        failed=1
        echo "!! $target failed; log: $log"
        tail -n 40 "$log"
    fi
done
exit $failed
