#!/usr/bin/env bash
# Installs pondrel into a scratch prefix and checks what a desktop reads from it: the
# desktop entry, the MIME types of .pnts and .pntl files, the default application for
# them, the icons, the AppStream metainfo a software centre reads, the man page and the
# licence.
#   desktop_install.sh <build-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/install_lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$scratch/files"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION XDG_CONFIG_DIRS
install_pondrel "$build" "$prefix"

share=$prefix/share
entry=$share/applications/$APP_ID.desktop
[ -x "$prefix/bin/pondrel" ] || fail "bin/pondrel is not installed"
[ -f "$entry" ] || fail "the desktop entry is not installed"
[ -f "$share/mime/packages/pondrel-mime.xml" ] || fail "the MIME XML is not installed"

out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
grep -qx 'Exec=pondrel %f' "$entry" || fail "Exec line"

# Every icon the entry and the MIME types name is in hicolor, as SVG and at every size.
icon_names=("apps/$(sed -n 's/^Icon=//p' "$entry")")
while read -r name; do icon_names+=("mimetypes/$name"); done \
    < <(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$share/mime/packages/pondrel-mime.xml")
[ ${#icon_names[@]} -eq 3 ] || fail "expected an application icon and two MIME-type icons: ${icon_names[*]}"
for icon in "${icon_names[@]}"; do
    context=${icon%%/*} name=${icon#*/}
    [ -s "$share/icons/hicolor/scalable/$context/$name.svg" ] || fail "no scalable $icon"
    for size in 16 22 24 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x${size}/$context/$name.png
        [ -f "$png" ] || fail "no $png"
        file "$png" | grep "PNG image data, $size x $size," >/dev/null || fail "$png is not $size x $size: $(file -b "$png")"
    done
done

# Paths with blanks and capital extensions, and content (an empty file is inode/x-empty).
printf 'C:\\Users\\me\\notes.txt\r\n' > "$scratch/files/my script.pnts"
printf 'Notes|/home/me/notes.pnts\r\n' > "$scratch/files/my list.pntl"
printf 'Notes|/home/me/notes.pnts\r\n' > "$scratch/files/UPPER.PNTL"
printf 'plain text\n' > "$scratch/files/other.txt"
expect_type() {
    local got
    got=$(xdg-mime query filetype "$1") || fail "xdg-mime query filetype $1"
    [ "$got" = "$2" ] || fail "$(basename "$1") is '$got', expected '$2'"
}
expect_type "$scratch/files/my script.pnts" "$SCRIPT_TYPE"
expect_type "$scratch/files/my list.pntl" "$LIST_TYPE"
expect_type "$scratch/files/UPPER.PNTL" "$LIST_TYPE"
expect_type "$scratch/files/other.txt" text/plain

for type in "$SCRIPT_TYPE" "$LIST_TYPE"; do
    got=$(xdg-mime query default "$type")
    [ "$got" = "$APP_ID.desktop" ] || fail "default for $type is '$got'"
done

# The types' descriptions as a file manager shows them, and the entry's texts, in English,
# German and French.
for type in "$SCRIPT_TYPE" "$LIST_TYPE"; do
    grep -q '<comment>pondrel task' "$share/mime/${type}.xml" || fail "no comment for $type"
    for language in de fr; do
        grep -q "<comment xml:lang=\"$language\">" "$share/mime/${type}.xml" || fail "no $language comment for $type"
    done
done
for key in GenericName Comment; do
    for language in de fr; do
        grep -q "^$key\[$language\]=" "$entry" || fail "the desktop entry has no $key[$language]"
    done
done

# The metainfo through which software centres list pondrel, valid and tied to the entry,
# the types and the program's version.
metainfo=$share/metainfo/$APP_ID.metainfo.xml
[ -f "$metainfo" ] || fail "the metainfo is not installed"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "metainfo: launchable"
for type in "$SCRIPT_TYPE" "$LIST_TYPE"; do
    grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "metainfo: $type not provided"
done
version=$("$prefix/bin/pondrel" --version | sed 's/^pondrel //')
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"

# The man page, as man reads it: no warning from groff.
page=$share/man/man1/pondrel.1.gz
[ -f "$page" ] || fail "the man page is not installed"
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/man.txt") || fail "man: $out"
[ -z "$out" ] || fail "man --warnings: $out"
grep -q "pondrel $version" "$scratch/man.txt" || fail "the man page does not name version $version"
for section in SYNOPSIS "FILE TYPES" FILES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "$section" "$scratch/man.txt" || fail "the man page has no $section"
done

# The licence.
grep -qx 'License: MIT' "$share/doc/pondrel/copyright" || fail "share/doc/pondrel/copyright names no MIT licence"
echo "desktop integration: all checks passed"
