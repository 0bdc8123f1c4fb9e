#!/usr/bin/env bash
# Runs a command in the environment of tests/e2e/test_env.sh (its own HOME and XDG folders
# in a scratch folder, the C.UTF-8 locale, no desktop, no display, no session bus), after
# the assignments NAME=VALUE given before it; removes the scratch folder afterwards.
#
#   scratch.sh [NAME=VALUE...] command [args...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-scratch.XXXXXX")
trap 'rm -rf "$root"' EXIT
. "$here/test_env.sh"
use_test_env "$root"
env "$@"
