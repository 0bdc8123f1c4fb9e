#!/usr/bin/env bash
# Installs the Debian packages that building and testing pondrel need, when they are missing.
#   scripts/deps.sh build   - compiler, CMake, Qt 6 and QScintilla
#   scripts/deps.sh quick   - the above plus what the unit suites and the format check need
#   scripts/deps.sh test    - the above plus X server, tray host and desktop tools for the tests
#   scripts/deps.sh windows - the above plus what scripts/windows.sh needs: Wine's fonts, the
#                             MSI tools, zip and zstd
set -euo pipefail

build_pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev
            qt6-l10n-tools libgl-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xkb-dev adwaita-icon-theme)
test_pkgs=(xvfb xauth trayer xdotool x11-utils xdg-utils desktop-file-utils shared-mime-info
           dbus dbus-x11 clang clang-format libclang-rt-14-dev libbenchmark-dev imagemagick
           g++-mingw-w64-x86-64 wine wine64 dpkg-dev file libfile-mimeinfo-perl python3
           python3-gi gir1.2-glib-2.0 libglib2.0-bin systemd qt6-wayland sway grim wtype
           gnome-shell gnome-shell-extension-appindicator at-spi2-core python3-pyatspi
           qt6-translations-l10n kwin-wayland plasma-workspace plasma-desktop plasma-workspace-data
           xwayland kde-cli-tools qdbus-qt5 breeze qtwayland5 python3-dbus plasma-wayland-protocols
           libwayland-dev libwayland-bin appstream lintian man-db)
quick_pkgs=(clang-format libbenchmark-dev python3 qt6-translations-l10n)

windows_pkgs=(fonts-wine fonts-dejavu-core wixl msitools zip zstd bc)

wanted=("${build_pkgs[@]}")
case ${1:-build} in
    quick) wanted+=("${quick_pkgs[@]}") ;;
    test) wanted+=("${test_pkgs[@]}") ;;
    windows) wanted+=("${test_pkgs[@]}" "${windows_pkgs[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
