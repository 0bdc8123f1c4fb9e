#!/usr/bin/env bash
# Start-up to the icon docked in Wine's tray (Xvfb with trayer), and resident memory once
# idle there, of pondrel.exe beside the minimal Qt tray program built the same way.
#   bench/run-startup-wine.sh [runs]      after scripts/windows.sh (default: 5 runs each)
# The Wine prefix and its explorer.exe (the tray's owner) stay up between runs; a first,
# unmeasured start of each program warms them. Memory is the resident set of the
# program's own Wine process (wineserver and explorer.exe are shared, and not counted).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${PONDREL_WIN_OUT:-$here/../build/windows}
runs=${1:-5}

if [ -z "${PONDREL_TEST_ROOT:-}" ]; then
    bench=$out/bench
    rm -rf "$bench" && cp -r "$out/pondrel" "$bench"
    cp "$out/build/bench/reference_tray.exe" "$bench/"
    PONDREL_WIN_OUT=$(cd "$out" && pwd) PONDREL_TEST_TIMEOUT=900 \
        exec "$here/../tests/e2e/desktop.sh" "$0" "$runs"
fi

. "$here/../tests/windows/wine_lib.sh"
bench=$PONDREL_WIN_OUT/bench
trap 'wineserver -k 2>/dev/null || true' EXIT
ensure_prefix
# pondrel starts with no configuration: an empty Launch menu, no start script.
rm -rf "$(appdata_unix)/Wendle"

docked() {
    xwininfo -root -tree 2>/dev/null | awk '
        /"panel"/ && !inpanel { inpanel = 1; match($0, /^ */); depth = RLENGTH; next }
        inpanel { match($0, /^ */); if (RLENGTH <= depth) exit; if ($0 ~ /\("explorer.exe"/) { found = 1; exit } }
        END { exit !found }'
}
program_pid() { pgrep -f "$1.exe" | head -1; }

# Prints "<seconds to the tray> <resident KiB when idle>" for one start.
measure() {
    local name=$1 started pid elapsed rss
    started=$(date +%s.%N)
    wine "$bench/$name.exe" >/dev/null 2>&1 &
    until docked; do sleep 0.02; done
    elapsed=$(echo "$(date +%s.%N) - $started" | bc)
    sleep 2
    pid=$(program_pid "$name")
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    while docked; do sleep 0.05; done
    wait 2>/dev/null || true
    echo "$elapsed $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A time_of rss_of
for name in reference_tray pondrel; do
    measure "$name" >/dev/null
    results=$(for _ in $(seq "$runs"); do measure "$name"; done)
    time_of[$name]=$(cut -d' ' -f1 <<<"$results" | median)
    rss_of[$name]=$(cut -d' ' -f2 <<<"$results" | median)
    printf '%-15s start to tray %6.3f s   idle resident %7d KiB   (median of %d)\n' \
        "$name" "${time_of[$name]}" "${rss_of[$name]}" "$runs"
done
printf 'pondrel / reference: start %.2fx, memory %.2fx\n' \
    "$(echo "${time_of[pondrel]} / ${time_of[reference_tray]}" | bc -l)" \
    "$(echo "${rss_of[pondrel]} / ${rss_of[reference_tray]}" | bc -l)"
