# The environment every test runs in, sourced: nothing of the machine's user, desktop or
# locale reaches a test. desktop.sh and scratch.sh use it; so do the tests that make their
# own scratch folder.

# use_test_env <scratch folder>: HOME and the XDG folders inside the scratch folder (made
# here), the C.UTF-8 locale, no desktop, no display, no Qt settings of the user's, and no
# session bus. Tests that want a bus start their own (dbus-run-session); a plain unset
# variable would not do: with dbus-x11 installed and DISPLAY set, libdbus starts a bus
# for the display on the first connection.
use_test_env() {
    local root=$1 name
    export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
    export XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # The system folders only, not those a desktop or a package manager adds in a session.
    export XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share

    for name in $(compgen -e); do
        case $name in
            LC_* | LANGUAGE | QT_* | KDE_* | GNOME_* | GTK_* | XDG_SESSION_* | XDG_SEAT* | XDG_VTNR | \
                XDG_CURRENT_DESKTOP | XDG_MENU_PREFIX | DESKTOP_SESSION | DESKTOP_STARTUP_ID | SESSION_MANAGER | \
                DISPLAY | WAYLAND_DISPLAY | XAUTHORITY | XMODIFIERS | AT_SPI_BUS_ADDRESS | DBUS_STARTER_* | \
                SWAYSOCK | I3SOCK | PLASMA_* | MATE_* | XFCE_* | CINNAMON_*)
                unset "$name" ;;
        esac
    done
    export LANG=C.UTF-8
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
}

# record_opened_paths <log>: after use_test_env, the default handler of files and folders
# (a desktop entry that mimeapps.list names, as xdg-open and the desktops' openers read
# them) adds each path it is given to the log, which starts empty. The handler's script
# sits beside the log.
record_opened_paths() {
    local log=$1 handler mime
    handler="$(dirname "$log")/record-open.sh"
    : > "$log"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$log" > "$handler"
    chmod +x "$handler"
    mkdir -p "$XDG_DATA_HOME/applications"
    printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nNoDisplay=true\n' "$handler" \
        > "$XDG_DATA_HOME/applications/pondrel-test-recorder.desktop"
    {
        echo "[Default Applications]"
        for mime in text/plain inode/directory application/octet-stream application/x-zerosize inode/x-empty; do
            echo "$mime=pondrel-test-recorder.desktop"
        done
    } > "$XDG_CONFIG_HOME/mimeapps.list"
}
