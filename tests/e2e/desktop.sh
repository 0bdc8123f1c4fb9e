#!/usr/bin/env bash
# Runs a command on a throw-away desktop: a real X server (Xvfb), the trayer tray host
# (unless --no-tray), fresh HOME and XDG folders, and a default handler for files and
# folders that records every path xdg-open hands it.
#
#   desktop.sh [--no-tray] command [args...]
#
# The command sees:
#   DISPLAY               the X server
#   PONDREL_TEST_ROOT     the scratch folder (HOME, XDG folders and the log live here)
#   PONDREL_OPENED_LOG    one line per path the recording handler received
# Everything started here is stopped when the command ends; the command's exit code is ours.
set -u

tray=1
if [ "${1:-}" = "--no-tray" ]; then tray=0; shift; fi
[ $# -ge 1 ] || { echo "usage: $0 [--no-tray] command [args...]" >&2; exit 2; }

root=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-desktop.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # Detached handlers and anything else still holding the scratch folder.
    pkill -f "$root/" 2>/dev/null
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$root"
}
trap cleanup EXIT

export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No desktop to imitate, no session bus (Qt would use it for the tray), no Wayland.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM
unset GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
export QT_QPA_PLATFORM=xcb
# English texts, whatever the machine's locale: a test that wants another language sets it.
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8

export PONDREL_TEST_ROOT="$root" PONDREL_OPENED_LOG="$root/opened.log"
: > "$PONDREL_OPENED_LOG"
cat > "$root/record-open.sh" <<REC
#!/bin/sh
printf '%s\n' "\$1" >> "$PONDREL_OPENED_LOG"
REC
chmod +x "$root/record-open.sh"
cat > "$XDG_DATA_HOME/applications/pondrel-test-recorder.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$root/record-open.sh %f
NoDisplay=true
DESK
{
    echo "[Default Applications]"
    for mime in text/plain inode/directory application/octet-stream application/x-zerosize inode/x-empty; do
        echo "$mime=pondrel-test-recorder.desktop"
    done
} > "$XDG_CONFIG_HOME/mimeapps.list"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -nolisten tcp -screen 0 1280x800x24 >"$root/xvfb.log" 2>&1 &
pids+=($!)
display=""
# Under load the server may take a while; give it up to 30 s.
read -r -t 30 -u "$fd" display || true
[ -n "$display" ] || { echo "Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

if [ "$tray" = 1 ]; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
        --SetDockType true --transparent false >"$root/trayer.log" 2>&1 &
    pids+=($!)
    timeout 10 xdotool search --sync --name '^panel$' >/dev/null || { echo "trayer did not start" >&2; exit 1; }
fi

timeout --kill-after=5 "${PONDREL_TEST_TIMEOUT:-150}" "$@" </dev/null
exit $?
