#!/usr/bin/env bash
# Cross-compiles the Win32 part of the platform layer with its test program (MinGW-w64,
# static) and runs it under Wine.
#
#   run-wine-tests.sh <source-dir> <work-dir> [<Qt include dirs, ':'-separated> [<pondrel.rc>]]
#
# With Qt's include folders it also compiles the Qt side of the Windows platform layer,
# syntax only (there is no Qt for Windows here to link against); with the configured
# resource script it compiles the application's icon and version resource. The program and the Wine
# prefix live in <work-dir>, never in the source tree; the prefix is made on the first run
# (several seconds) and reused afterwards.
set -euo pipefail

src=$(cd "$1" && pwd)
work=$2
skip=77

cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
    echo "SKIPPED: $cxx not found (Debian: g++-mingw-w64-x86-64; scripts/deps.sh test installs it)"
    exit $skip
fi
if ! command -v wine >/dev/null; then
    echo "SKIPPED: wine not found (Debian: wine, wine64; scripts/deps.sh test installs them)"
    exit $skip
fi

mkdir -p "$work"
exe="$work/tst_uWin32.exe"
sources=("$src/src/platform/win32/uWin32.cpp" "$src/tests/win32/tst_uWin32.cpp")
rebuild=0
[ -f "$exe" ] || rebuild=1
for f in "${sources[@]}" "$src/src/platform/win32/uWin32.h"; do
    [ "$f" -nt "$exe" ] && rebuild=1
done
if [ "$rebuild" = 1 ]; then
    "$cxx" -std=c++17 -O1 -Wall -Wextra -Werror -static -I"$src/src" \
        -DUNICODE -D_UNICODE "${sources[@]}" -o "$exe.tmp" -ladvapi32 -lshell32 -luser32
    mv "$exe.tmp" "$exe"
fi

if [ -n "${3:-}" ]; then
    IFS=: read -r -a qt_dirs <<<"$3"
    "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$src/src" "${qt_dirs[@]/#/-I}" \
        "$src/src/platform/uPlatform_windows.cpp"
fi

if [ -n "${4:-}" ]; then
    x86_64-w64-mingw32-windres "$4" -O coff -o "$work/pondrel-rc.o"
fi

export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is made; no X windows.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

stop_server() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_server EXIT

log="$work/wine-output.txt"
status=0
wine "$exe" "Größe list.pntl" -reverse >"$log" 2>&1 </dev/null || status=$?
# Wine writes its own chatter to the same stream; the program's lines are the ones shown.
grep -E '^(FAIL|[0-9]+ passed)' "$log" || cat "$log"
if [ "$status" -eq 0 ] && ! grep -qE '^[0-9]+ passed, 0 failed' "$log"; then status=1; fi
exit $status
