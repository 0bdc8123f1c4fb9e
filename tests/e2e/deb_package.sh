#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and checks what it holds, what it
# depends on, and what lintian, Debian's package checker, says of it.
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
            /usr/share/icons/hicolor/256x256/mimetypes/application-x-pondrel-task-list.png \
            /usr/share/metainfo/io.github.pondrel.Pondrel.metainfo.xml \
            /usr/share/man/man1/pondrel.1.gz \
            /usr/share/doc/pondrel/copyright \
            /usr/share/doc/pondrel/changelog.Debian.gz; do
    grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
# Nothing but /usr: no build paths, no files of the build tree.
grep -v -e '^/$' -e '^/usr/' "$scratch/contents" && fail "the package has files outside /usr"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
for dep in adwaita-icon-theme libqt6widgets6 libqscintilla2-qt6 libc6 qt6-translations-l10n; do
    grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | grep 'task script' >/dev/null || fail "Description: $(field Description)"
echo "package $(basename "$deb"): contents and control fields as expected"

# The copyright file names the licence in Debian's machine-readable format.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/pondrel/copyright >"$scratch/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$scratch/copyright" ||
    fail "copyright: no Format line"
grep -qx 'License: MIT' "$scratch/copyright" || fail "copyright: no MIT licence"
grep -q '^ Permission is hereby granted' "$scratch/copyright" || fail "copyright: no licence text"

# lintian: no error, and no warning but these, each for its reason:
#   initial-upload-closes-no-bugs: a first upload to Debian's archive closes its "intent to
#     package" bug; this package is built by its users, not uploaded, so it has none to close.
accepted=(initial-upload-closes-no-bugs)
lintian --no-cfg --display-info "$deb" >"$scratch/lintian.txt" 2>&1 || true
cat "$scratch/lintian.txt"
grep -q '^E: ' "$scratch/lintian.txt" && fail "lintian reports errors"
while read -r tag; do
    printf '%s\n' "${accepted[@]}" | grep -qx "$tag" || fail "lintian warns: $tag"
done < <(sed -n 's/^W: [^ ]* \([^ ]*\).*/\1/p' "$scratch/lintian.txt" | sort -u)
echo "lintian: no error, no warning but ${accepted[*]}"
