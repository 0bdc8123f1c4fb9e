#!/usr/bin/env bash
# Runs every QtTest suite of the Windows build under Wine, on Qt's offscreen platform, with
# the DLLs of the staged program folder (PONDREL_WIN_OUT/pondrel) and Qt's test library, and
# prints each suite's totals; fails when a suite fails, crashes or prints no totals.
#   run-suites.sh <folder of the tst_*.exe files>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
tests=$(cd "$1" && pwd)
results=$PONDREL_WIN_OUT/results
rm -rf "$results" && mkdir -p "$results/work"
# Wine takes the Windows locale from the Unix one: the suites run in the same fixed one.
. "$here/../e2e/test_env.sh"
use_test_env "$results/env"
mkdir -p "$results/fonts"
ln -s /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
      /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$results/fonts/"
ensure_prefix
# Qt's own texts beside the suites, as the program folder carries them beside pondrel.exe.
rm -rf "$tests/translations"
cp -r "$PONDREL_WIN_OUT/pondrel/translations" "$tests/"

status=0
for exe in "$tests"/tst_*.exe; do
    name=$(basename "$exe" .exe)
    bat=$results/$name.bat
    # QtTest writes nothing to a pipe under Wine: it writes its report to a file.
    cat >"$bat" <<BAT
@echo off
set QT_QPA_PLATFORM=offscreen
rem The offscreen platform reads fonts from a folder: Wine's Tahoma (the dialogs' font)
rem and a scalable fixed-width font for the editor (Wine's Courier has bitmaps only).
set QT_QPA_FONTDIR=$(winpath "$results/fonts")
set QT_PLUGIN_PATH=$(winpath "$PONDREL_WIN_PREFIX_DIR/plugins")
set PATH=$(winpath "$PONDREL_WIN_OUT/pondrel");$(winpath "$PONDREL_WIN_PREFIX_DIR/bin");%PATH%
cd /d $(winpath "$results/work")
"$(winpath "$exe")" -o "$(winpath "$results/$name.txt"),txt"
exit /b %errorlevel%
BAT
    timeout --kill-after=5 600 wine cmd /c "$(winpath "$bat")" </dev/null >"$results/$name.wine.log" 2>&1 || true
    totals=$(grep -a '^Totals:' "$results/$name.txt" 2>/dev/null | tr -d '\r')
    printf '%-20s %s\n' "$name" "${totals:-no totals: crashed or hung}"
    if [ -z "$totals" ] || ! [[ $totals =~ \ 0\ failed ]]; then
        status=1
        grep -a -E '^(FAIL!|   Loc:|   Actual|   Expected|QWARN)' "$results/$name.txt" 2>/dev/null | head -40
    fi
done
wineserver -k 2>/dev/null
exit $status
