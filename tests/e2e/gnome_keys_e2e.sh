#!/usr/bin/env bash
# pondrel's task keys on GNOME on Wayland: a headless GNOME Shell with gnome-settings-daemon's
# media-keys plugin, settings in dconf (a private dconf service on the private bus), keys
# pressed for real through mutter's remote-desktop interface.
#   gnome_keys_e2e.sh <pondrel binary> <mutter_keys binary>
# The user has two shortcuts of their own and a crash left an entry of pondrel's. pondrel
# takes the leftover over (one entry per key, named "pondrel: TASK", running pondrel on the
# script), Ctrl+Alt+M runs the task; the list changed on disk moves the key and adds one;
# after a kill the next start takes the entries over without doubling them; SIGTERM removes
# them. The user's shortcuts stay as they were, value for value, in their order.
# gnome-shell refuses to run as root: as root, the test runs itself again as nobody.
set -euo pipefail
bin=$(realpath "$1")
keys=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in gnome-shell gsettings gdbus dbus-daemon dbus-run-session; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool not found (scripts/deps.sh test installs it)"; exit $skip; }
done
media_keys=/usr/libexec/gsd-media-keys
[ -x $media_keys ] || { echo "SKIPPED: no $media_keys (gnome-settings-daemon)"; exit $skip; }
[ -n "$keys" ] && [ -x "$keys" ] || { echo "SKIPPED: mutter_keys was not built (Qt D-Bus)"; exit $skip; }

. "$here/unprivileged.sh"
run_unprivileged "$here/$(basename "$0")" "$bin" "$keys"
root=$PONDREL_SCRATCH
use_scratch_home
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
. "$here/wait.sh"
log="$root/opened.log"
: > "$log"
on_fail 'echo "--- shell:"; tail -5 "$root/shell.log"; echo "--- media keys:"; tail -5 "$root/media-keys.log";
         echo "--- pondrel:"; tail -5 "$root/pondrel.out"; echo "--- opened:"; cat "$log"; echo "--- entries:"; entries'

# dconf's service starts on the bus's demand: it keeps its file in this test's home.
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment \
    "{'HOME': '$HOME', 'XDG_CONFIG_HOME': '$XDG_CONFIG_HOME', 'XDG_RUNTIME_DIR': '$XDG_RUNTIME_DIR'}" >/dev/null

# The default handler, first on the path: records what it is given.
mkdir -p "$root/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$log" > "$root/bin/xdg-open"
chmod +x "$root/bin/xdg-open"
export PATH="$root/bin:$PATH"

schema=org.gnome.settings-daemon.plugins.media-keys
folder=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings
entry() { echo "$schema.custom-keybinding:$1"; }
# The user's entries, one a line in the list's order (path, then the exact name, command and
# binding), a line "--", then pondrel's entries (name|command|binding), sorted.
entries() {
    python3 - <<'PY'
import ast, subprocess
schema = "org.gnome.settings-daemon.plugins.media-keys"
def get(key, path=None):
    where = schema + ".custom-keybinding:" + path if path else schema
    text = subprocess.run(["gsettings", "get", where, key], capture_output=True, text=True, check=True).stdout
    return ast.literal_eval(text.strip().removeprefix("@as "))
paths = get("custom-keybindings")
fields = ("name", "command", "binding")
for path in paths:
    if "/pondrel-" not in path:
        print(path, *(repr(get(field, path)) for field in fields), sep="|")
print("--")
for line in sorted("|".join(get(field, path) for field in fields) for path in paths if "/pondrel-" in path):
    print(line)
PY
}
set_entry() {
    gsettings set "$(entry "$1")" name "$2"
    gsettings set "$(entry "$1")" command "$3"
    gsettings set "$(entry "$1")" binding "$4"
}
set_entry $folder/custom0/ "Terminal \"big\"" "x-terminal-emulator --geometry 'a b'" "<Super>t"
set_entry $folder/pondrel-7/ "pondrel: Old" "pondrel /gone.pnts run" "<Control><Alt>m"
set_entry /my/own/place/ "Notes" "touch $root/notes" "<Super>y"
gsettings set $schema custom-keybindings "['$folder/custom0/', '$folder/pondrel-7/', '/my/own/place/']"
users=$(entries | sed '/^--$/q')

dbus-daemon --session --nofork --print-address=3 3>"$root/system-bus" >/dev/null 2>&1 &
pids+=($!)
wait_until 50 test -s "$root/system-bus" || fail "the stand-in system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$root/system-bus")
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=pondrel-wl QT_QPA_PLATFORM=wayland
gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 --wayland-display pondrel-wl \
    >"$root/shell.log" 2>&1 &
pids+=($!)
shell_up() {
    [ -S "$XDG_RUNTIME_DIR/pondrel-wl" ] &&
        gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
            --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
wait_until 600 shell_up || fail "gnome-shell did not come up"
$media_keys >"$root/media-keys.log" 2>&1 &
pids+=($!)
media_keys_up() { gdbus introspect --session --dest org.gnome.SettingsDaemon.MediaKeys \
                      --object-path /org/gnome/SettingsDaemon/MediaKeys >/dev/null 2>&1; }
wait_until 300 media_keys_up || fail "gsd-media-keys did not come up"

echo text > "$root/mail.txt"
script="$root/it's mail.pnts"
printf '%s\n' "$root/mail.txt" > "$script"
write_list() { printf '%s' "$1" > "$root/list.pntl"; }
write_list "Mail|$script|Ctrl+Alt+M|||"$'\r\n'
printf '[pondrel]\r\nCurrentList=%s\r\n' "$root/list.pntl" > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"
start() { "$bin" >"$root/pondrel.out" 2>&1 & app=$!; pids+=($app); }

start() { "$bin" >"$root/pondrel.out" 2>&1 & app=$!; pids+=($app); }

# The entries are the user's, as they were, and pondrel's, exactly those given.
shows() {
    local expected=$users
    [ $# = 0 ] || expected+=$'\n'"$(printf '%s\n' "$@" | sort)"
    got=$(entries)
    [ "$got" = "$expected" ]
}
got=""
quoted_script="'${script//\'/\'\\\'\'}'"
mail_m="pondrel: Mail|'$bin' $quoted_script run|<Control><Alt>m"
start
wait_until 100 shows "$mail_m" || fail "expected the user's entries and one of pondrel's for Mail, got: $got"

# A real key: gnome-settings-daemon runs the entry's command, pondrel runs the script.
opened() { [ "$(wc -l < "$log")" -ge "$1" ]; }
"$keys" ctrl alt m || fail "mutter_keys could not press Ctrl+Alt+M"
wait_until 100 opened 1 || fail "Ctrl+Alt+M did not run the task"
[ "$(head -1 "$log")" = "file://$root/mail.txt" ] || fail "Ctrl+Alt+M opened $(head -1 "$log")"

# The list changes on disk: the key moves, a second task gets one.
printf '%s\n' "$root/mail.txt" > "$root/news.pnts"
write_list "Mail|$script|Ctrl+Alt+J|||"$'\r\n'"News|$root/news.pnts|Meta+F7|||"$'\r\n'
mail_j="pondrel: Mail|'$bin' $quoted_script run|<Control><Alt>j"
news="pondrel: News|'$bin' '$root/news.pnts' run|<Super>F7"
wait_until 100 shows "$mail_j" "$news" || fail "after the list changed, got: $got"
"$keys" ctrl alt j || fail "mutter_keys could not press Ctrl+Alt+J"
wait_until 100 opened 2 || fail "Ctrl+Alt+J did not run the task"

# A crash leaves the entries; the next start takes them over instead of adding its own (the
# list gives Mail back its first key meanwhile, so that the new tray's round shows).
kill -KILL "$app"
wait "$app" || true
shows "$mail_j" "$news" || fail "the entries went with the killed tray: $got"
write_list "Mail|$script|Ctrl+Alt+M|||"$'\r\n'"News|$root/news.pnts|Meta+F7|||"$'\r\n'
start
wait_until 100 shows "$mail_m" "$news" || fail "after a restart, got: $got"

# SIGTERM ends the tray and takes its entries away; the user's stay.
kill -TERM "$app"
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM: exit code $rc"
shows || fail "pondrel's entries stayed after it ended: $got"
# Nor is anything left of them in the settings, the crash's entry included.
for n in 1 2 3 7; do
    for field in name command binding; do
        value=$(gsettings get "$(entry "$folder/pondrel-$n/")" $field)
        [ "$value" = "''" ] || fail "pondrel-$n keeps its $field: $value"
    done
done
echo "PASS"
