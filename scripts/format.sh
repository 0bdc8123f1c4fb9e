#!/usr/bin/env bash
# Formats pondrel's C++ sources as .clang-format describes.
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; lists what differs and fails if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
# Another major version lays the same sources out differently.
wanted=14
format=$(command -v "clang-format-$wanted" || command -v clang-format || true)
version=$("${format:-false}" --version 2>/dev/null | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != "$wanted" ]; then
    echo "scripts/format.sh needs clang-format $wanted (Debian 12: apt-get install clang-format);" \
         "found: ${format:-none}${version:+, version $version}" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    exec "$format" --dry-run --Werror "${files[@]}"
fi
"$format" -i "${files[@]}"
