#!/usr/bin/env bash
# Compiles every source of the program and of its test suites for 64-bit Windows, syntax
# only, with MinGW-w64 against the build machine's Qt and QScintilla headers: no Qt for
# Windows is needed. A pointer squeezed through a 32-bit `long`, an ambiguous call that only
# Windows' type sizes make ambiguous, or a POSIX-only call outside a platform check fails it.
#
#   compile-check.sh <source-dir> <work-dir> <include dirs, ':'-separated> [<folder of uic and moc>]
#
# The include dirs are Qt's (Core, Gui, Widgets, Test) and QScintilla's. The forms' .ui
# files and the test suites' Q_OBJECT classes go through the build machine's uic and moc
# into <work-dir>. Headers of the host's C library are never on the path.
set -euo pipefail

src=$(cd "$1" && pwd)
work=$2
IFS=: read -r -a include_dirs <<<"$3"
skip=77

cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
    echo "SKIPPED: $cxx not found (Debian: g++-mingw-w64-x86-64; scripts/deps.sh test installs it)"
    exit $skip
fi
libexec=${4:-/usr/lib/qt6/libexec}

generated="$work/generated"
mkdir -p "$generated"
for ui in "$src"/src/*/*.ui; do
    "$libexec/uic" "$ui" -o "$generated/ui_$(basename "${ui%.ui}").h"
done
for test in "$src"/tests/tst_*.cpp; do
    "$libexec/moc" "$test" -o "$generated/$(basename "${test%.cpp}").moc"
done

# What the Windows build compiles: the Linux platform file is replaced by the Windows one.
# The tests of Linux desktops' own services are left out as well.
mapfile -t sources < <(cd "$src" && find src tests -name '*.cpp' ! -name '*_linux.cpp' \
    ! -path 'tests/win32/*' ! -name tst_HotkeysKde.cpp ! -name mutter_keys.cpp | sort)

flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Werror
       -DUNICODE -D_UNICODE -DQSCINTILLA_DLL -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB
       -DQT_TESTLIB_LIB -DPONDREL_VERSION=\"0\"
       -I"$src/src" -I"$src/tests" -I"$generated")
# Qt's own folders only: the host's C library folders (which Qt's targets name for their
# GL and X dependencies) and its Linux mkspec would replace MinGW's headers.
declare -A seen=()
for dir in "${include_dirs[@]}"; do
    case $dir in ""|/usr/include|/usr/local/include|*/mkspecs/*) continue ;; esac
    [ -n "${seen[$dir]:-}" ] && continue
    seen[$dir]=1
    flags+=(-isystem "$dir")
done

rm -f "$work/failed"
export cxx
printf '%s\n' "${sources[@]}" | (cd "$src" && xargs -P "$(nproc)" -I{} sh -c \
    '"$cxx" "$@" {} >"$0/$(echo {} | tr / _).log" 2>&1 || echo {} >>"$0/failed"' "$work" "${flags[@]}")
status=0
if [ -s "$work/failed" ]; then
    status=1
    while read -r file; do
        echo "FAIL: $file"
        cat "$work/$(echo "$file" | tr / _).log"
    done <"$work/failed"
fi
rm -f "$work/failed" "$work"/*.log
echo "${#sources[@]} sources compiled for Windows; $( [ $status = 0 ] && echo all clean || echo 'some failed')"
exit $status
