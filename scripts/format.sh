#!/usr/bin/env bash
# Formats pondrel's C++ sources as .clang-format describes.
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; lists what differs and fails if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    exec clang-format --dry-run --Werror "${files[@]}"
fi
clang-format -i "${files[@]}"
