#!/usr/bin/env bash
# Builds pondrel for 64-bit Windows on Debian 12 and tests it under Wine:
#   1. Qt (qtbase) and QScintilla for MinGW-w64, cross-built once from Debian's source
#      packages into a cache outside the checkout, keyed by their versions; later runs go
#      straight to step 2. PONDREL_WIN_SEED=<file.tar.zst> (or --seed <file>) fills an
#      empty cache from a prebuilt prefix instead, after checking its sha256.
#   2. pondrel.exe and the test suites, with the project's own CMake files.
#   3. The suites under Wine (one prefix, reused), the program in Wine's tray on a private X
#      server (Xvfb with trayer) and its file-handler starts.
#   4. The portable zip and the MSI installer (build/windows/dist), the installer tested
#      under Wine: silent install, its registry keys, opening a task script through the
#      association, uninstall.
#
#   scripts/windows.sh [--seed FILE] [--build-only] [--if-cached]
#
# --if-cached does nothing but say so (and succeeds) when the cache holds no Qt for Windows
# and no seed is named: the test command runs it so, and leaves the long first build from
# the sources to an explicit run.
# The cache folder is ${PONDREL_WIN_CACHE:-${XDG_CACHE_HOME:-~/.cache}/pondrel-win}.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
src=$PWD

seed=${PONDREL_WIN_SEED:-}
build_only=0
if_cached=0
while [ $# -gt 0 ]; do
    case $1 in
        --seed) seed=$2; shift 2 ;;
        --build-only) build_only=1; shift ;;
        --if-cached) if_cached=1; shift ;;
        *) echo "usage: $0 [--seed FILE] [--build-only] [--if-cached]" >&2; exit 2 ;;
    esac
done
case $seed in ""|/*) ;; *) seed=$caller/$seed ;; esac

qt_version=6.4.2
qsci_version=2.13.3
# The sha256 of the prefix that a build from the sources here makes, packed as .tar.zst:
# such a seed saves the Qt build on a new machine.
seed_sha256=ff05e86582e24e3ad627052091add7ed90477d3b4031b25acdcf97bad303dc6e

cache_root=${PONDREL_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pondrel-win}
case $cache_root in /*) ;; *) cache_root=$caller/$cache_root ;; esac
prefix=$cache_root/qt$qt_version-qscintilla$qsci_version-mingw64
out=$src/build/windows
started=$(date +%s)
step() { echo "== $* ($(($(date +%s) - started)) s)"; }
have_prefix() { [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$prefix/bin/qscintilla2_qt6.dll" ]; }

# The test command repeats this note at its end, where it is seen.
skip_note=$out/SKIPPED
rm -f "$skip_note"
if [ "$if_cached" = 1 ] && ! have_prefix && [ -z "$seed" ]; then
    mkdir -p "$out"
    cat >"$skip_note" <<SKIP
== SKIPPED: the Windows build and its tests (pondrel.exe, its suites under Wine, the tray
   under Wine, the installer). There is no Qt for Windows in
   $prefix
   and PONDREL_WIN_SEED names no prebuilt one. Run scripts/windows.sh once (it builds Qt
   from Debian's sources, about 40 minutes), or set PONDREL_WIN_SEED=<file.tar.zst>
   (.ci/run sets it to ../shared/windows/$(basename "$prefix").tar.zst
   beside the checkout when that file is there).
SKIP
    cat "$skip_note"
    exit 0
fi

scripts/deps.sh windows
# moc, rcc and uic of the build machine serve the cross build: same Qt version only.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case $host_qt in
    "$qt_version"+*|"$qt_version"-*) ;;
    *) echo "qt6-base-dev is $host_qt; this needs Qt $qt_version's host tools" >&2; exit 1 ;;
esac

# ---- 1. Qt and QScintilla for Windows --------------------------------------------------

unpack_seed() {
    step "Qt prefix from $seed"
    [ -f "$seed" ] || { echo "no such file: $seed" >&2; exit 1; }
    echo "$seed_sha256  $seed" | sha256sum -c --quiet - || { echo "wrong sha256: $seed" >&2; exit 1; }
    local tmp=$cache_root/.unpack.$$
    rm -rf "$tmp" && mkdir -p "$tmp"
    zstd -dc "$seed" | tar -C "$tmp" -xf -
    mv "$tmp/$(basename "$prefix")" "$prefix"
    rm -rf "$tmp"
}

# deb-src entries for the archives and suites the machine installs from, in a list folder
# of our own: the machine's apt configuration is left alone.
fetch_sources() {
    local apt=$1
    mkdir -p "$apt/lists/partial" "$apt/parts"
    : >"$apt/sources.list"
    local sources
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$sources" >"$apt/parts/$(basename "$sources")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
    fi
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::archives=$apt")
    apt-get "${opts[@]}" update -qq
    # The source versions of the installed host packages: the same Qt as the host tools.
    local qt_src qsci_src
    qt_src=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
    qsci_src=$(dpkg-query -W -f='${source:Version}' libqscintilla2-qt6-dev)
    case $qsci_src in "$qsci_version"*) ;; *) echo "QScintilla here is $qsci_src, not $qsci_version" >&2; exit 1 ;; esac
    (cd "$apt/.." && apt-get "${opts[@]}" source -qq "qt6-base=$qt_src" "qscintilla2=$qsci_src")
}

build_prefix() {
    local work=$cache_root/build-$(basename "$prefix")
    step "Qt $qt_version and QScintilla $qsci_version from Debian's sources (about 40 minutes on 2 cores)"
    # A build that stopped (interrupted, or failed and fixed) goes on where it was: the
    # sources stay, and Ninja redoes only what is missing.
    if [ ! -f "$work/sources-fetched" ]; then
        rm -rf "$work" && mkdir -p "$work/apt"
        fetch_sources "$work/apt"
        touch "$work/sources-fetched"
    fi
    mkdir -p "$prefix"
    # Qt records its toolchain file; the prefix keeps its own copy.
    cp cmake/windows/mingw-w64-x86_64.cmake "$prefix/"
    local qtbase qsci
    qtbase=$(find "$work" -maxdepth 1 -type d -name "qt6-base-*" | head -1)
    qsci=$(find "$work" -maxdepth 1 -type d -name "qscintilla2-*" | head -1)
    [ -n "$qtbase" ] && [ -n "$qsci" ] || { echo "source packages missing in $work" >&2; exit 1; }
    # Qt 6.4.2 leaves dynamicgl on without OpenGL, and then its Windows platform plugin does
    # not compile. Direct2D (a second platform plugin, unused) is off, and DirectWrite must go
    # with it, or Qt6PrintSupport.dll does not link.
    cmake -S "$qtbase" -B "$work/qtbase-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_dynamicgl=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF \
        -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
        -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_system_zlib=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF
    nice cmake --build "$work/qtbase-build"
    cmake --install "$work/qtbase-build"
    # Qt's toolchain file names ours by its absolute path; relative to itself, the prefix
    # still works when the cache moves or is packed as a seed.
    local qt_toolchain=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
    grep -q '^set(__qt_initially_configured_toolchain_file ' "$qt_toolchain" ||
        { echo "$qt_toolchain: no line naming the toolchain file" >&2; exit 1; }
    sed -i 's|^set(__qt_initially_configured_toolchain_file .*|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../mingw-w64-x86_64.cmake")|' "$qt_toolchain"
    cmake -S cmake/windows/qscintilla -B "$work/qscintilla-build" -G Ninja \
        -DQSCINTILLA_SOURCE_DIR="$qsci" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
    nice cmake --build "$work/qscintilla-build"
    cmake --install "$work/qscintilla-build"
    rm -rf "$work"
}

mkdir -p "$cache_root"
if ! have_prefix; then
    rm -rf "$prefix"
    if [ -n "$seed" ]; then unpack_seed; else build_prefix; fi
else
    step "Qt prefix cached: $prefix"
fi

# ---- 2. pondrel.exe and the suites ------------------------------------------------------

step "pondrel.exe and the test suites"
cmake -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DPONDREL_BUILD_TESTS=ON -DPONDREL_BUILD_BENCH=ON -DPONDREL_WERROR="${PONDREL_WERROR:-OFF}" >/dev/null
nice cmake --build "$out/build"

# The folder a user unpacks: the program with every DLL and plugin it loads.
stage=$out/pondrel
mingw_gcc=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)
rm -rf "$stage" && mkdir -p "$stage/platforms" "$stage/styles"
cp "$out/build/src/pondrel.exe" "$stage/"
cp "$prefix"/bin/{Qt6Core,Qt6Gui,Qt6Widgets,Qt6PrintSupport,qscintilla2_qt6}.dll "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$mingw_gcc/libgcc_s_seh-1.dll" "$mingw_gcc/libstdc++-6.dll" \
   /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
# Qt's own texts (the file dialogs, the questions' buttons) in every language pondrel speaks;
# the files are the same on every system, so this machine's serve (Debian:
# qt6-translations-l10n). A program folder without them would be English in part.
mkdir -p "$stage/translations"
languages=$(sed -n 's/^set(PONDREL_LANGUAGES \(.*\))$/\1/p' CMakeLists.txt)
[ -n "$languages" ] || { echo "CMakeLists.txt names no PONDREL_LANGUAGES" >&2; exit 1; }
for language in $languages; do
    qm=/usr/share/qt6/translations/qtbase_$language.qm
    [ -f "$qm" ] || { echo "Qt's translation $qm is missing (Debian: qt6-translations-l10n)" >&2; exit 1; }
    cp "$qm" "$stage/translations/"
done
# The licence, with Windows line ends.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"

step "portable zip and MSI"
version=$(sed -n 's/^project(pondrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$out/dist"
rm -f "$out/dist/pondrel-$version-windows-x64.zip"
(cd "$out" && zip -qr "dist/pondrel-$version-windows-x64.zip" pondrel)
dist/windows/make-msi.sh "$stage" "$version" "$out/dist/pondrel-$version-windows-x64.msi"

[ "$build_only" = 1 ] && { step "built (--build-only)"; exit 0; }

# ---- 3. and 4. Under Wine ---------------------------------------------------------------

export PONDREL_WIN_PREFIX_DIR="$prefix" PONDREL_WIN_OUT="$out"
status=0
step "test suites under Wine"
tests/windows/run-suites.sh "$out/build/tests" || status=1
step "the program in Wine's tray, and its file-handler starts"
tests/e2e/desktop.sh tests/windows/wine_e2e.sh "$stage" || status=1
step "the installer under Wine"
tests/e2e/desktop.sh tests/windows/installer_e2e.sh "$out/dist/pondrel-$version-windows-x64.msi" || status=1
step "done: $([ $status = 0 ] && echo all passed || echo FAILED)"
exit $status
