# Sourced by the desktop-integration tests: installs pondrel into a scratch prefix and
# points the XDG look-ups at it, the way a user's session sees an installed package.
#   install_pondrel <build-dir> <prefix>

. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

install_pondrel() {
    local build=$1 prefix=$2
    [ -x "$build/src/pondrel" ] || fail "no pondrel binary in $build/src (build it first)"
    cmake --install "$build" --prefix "$prefix" >"$prefix.install.log" 2>&1 \
        || { cat "$prefix.install.log" >&2; fail "cmake --install"; }

    export XDG_DATA_DIRS="$prefix/share:/usr/local/share:/usr/share"
    export PATH="$prefix/bin:$PATH"
    # What the package's triggers do on a Debian system.
    update-mime-database "$prefix/share/mime" || fail "update-mime-database"
    update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
}

APP_ID=io.github.pondrel.Pondrel
SCRIPT_TYPE=application/x-pondrel-task-script
LIST_TYPE=application/x-pondrel-task-list
