#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and checks what it holds and
# what it depends on.
#   deb_package.sh <build-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/install_lib.sh"
[ -x "$build/src/pondrel" ] || fail "no pondrel binary in $build/src (build it first)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/pondrel_*.deb)
[ -f "${debs[0]}" ] || { ls "$scratch" >&2; fail "no pondrel_*.deb"; }
deb=${debs[0]}

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$scratch/contents"
for path in /usr/bin/pondrel \
            /usr/share/applications/io.github.pondrel.Pondrel.desktop \
            /usr/share/mime/packages/pondrel-mime.xml \
            /usr/share/icons/hicolor/scalable/apps/pondrel.svg \
            /usr/share/icons/hicolor/48x48/apps/pondrel.png \
            /usr/share/icons/hicolor/scalable/mimetypes/application-x-pondrel-task-script.svg \
            /usr/share/icons/hicolor/scalable/mimetypes/application-x-pondrel-task-list.svg \
            /usr/share/icons/hicolor/16x16/mimetypes/application-x-pondrel-task-script.png \
            /usr/share/icons/hicolor/256x256/mimetypes/application-x-pondrel-task-list.png; do
    grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
# Nothing but /usr: no build paths, no files of the build tree.
grep -v -e '^/$' -e '^/usr/' "$scratch/contents" && fail "the package has files outside /usr"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
for dep in adwaita-icon-theme libqt6widgets6 libqscintilla2-qt6 libc6; do
    grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | grep 'task script' >/dev/null || fail "Description: $(field Description)"
echo "package $(basename "$deb"): contents and control fields as expected"
