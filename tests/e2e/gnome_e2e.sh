#!/usr/bin/env bash
# pondrel on GNOME for real: a headless GNOME Shell on Wayland with the AppIndicator
# extension, pondrel on Wayland. The panel's own menu is read through org.gnome.Shell.Eval
# (unsafe mode): the Launch submenu lists the tasks, names as written, at the first opening
# and at a later one after the list changed on disk.
#   gnome_e2e.sh <pondrel binary>
# gnome-shell refuses to run as root: as root, the test runs itself again as nobody.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in gnome-shell gdbus dbus-daemon dbus-run-session python3; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool not found (scripts/deps.sh test installs it)"; exit $skip; }
done
[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ] ||
    { echo "SKIPPED: no AppIndicator extension (gnome-shell-extension-appindicator)"; exit $skip; }

. "$here/unprivileged.sh"
run_unprivileged "$here/$(basename "$0")" "$bin"
root=$PONDREL_SCRATCH
use_scratch_home
export GSETTINGS_BACKEND=memory
end_started_on_exit
. "$here/wait.sh"
on_fail 'tail -20 "$root/shell.log"'

# gnome-shell needs a system bus for its login-manager set-up; a second session bus stands in.
dbus-daemon --session --nofork --print-address=3 3>"$root/system-bus" >/dev/null 2>&1 &
pids+=($!)
wait_until 50 test -s "$root/system-bus" || fail "the stand-in system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$root/system-bus")

gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 --unsafe-mode \
    --wayland-display pondrel-wl >"$root/shell.log" 2>&1 &
pids+=($!)
eval_js() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>/dev/null
}
# Whether the shell answers the JavaScript $1 with one that holds $2.
shell_says() { eval_js "$1" | grep -q "$2"; }
wait_until 600 shell_says '1' "true" || fail "gnome-shell did not come up"
gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Extensions.EnableExtension ubuntu-appindicators@ubuntu.com >/dev/null ||
    fail "could not enable the AppIndicator extension"

tasks=("Mail" "my_task" "__init__" "Tom & Jerry" "$(printf 'Tab\there')")
echo text > "$root/file.txt"
printf '%s\n' "$root/file.txt" > "$root/task.pnts"
write_list() {
    : > "$root/list.pntl"
    for name in "$@"; do printf '%s|%s||||\r\n' "$name" "$root/task.pnts" >> "$root/list.pntl"; done
}
write_list "${tasks[@]}"
printf '[pondrel]\r\nCurrentList=%s\r\n' "$root/list.pntl" > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"

WAYLAND_DISPLAY=pondrel-wl QT_QPA_PLATFORM=wayland "$bin" >"$root/pondrel.out" 2>&1 &
pids+=($!)

indicator='Main.panel.statusArea[Object.keys(Main.panel.statusArea).find(k => k.startsWith("appindicator"))]'
wait_until 200 shell_says "!!$indicator" "'true'" || fail "no AppIndicator icon for pondrel in the panel"

launch_item="$indicator.menu._getMenuItems().find(i => i.label && i.label.text === 'Launch')"

# Both sides as compact JSON, each run of white space (a tab, say) as one space.
expected() { python3 -c 'import json, sys; print(json.dumps([" ".join(a.split()) for a in sys.argv[1:]]))' "$@"; }
compact() { python3 -c 'import json, sys; print(json.dumps([" ".join(a.split()) for a in json.loads(sys.stdin.read())]))'; }

# Whether the open Launch submenu shows the labels $1 (compact JSON); got holds what it shows.
launch_shows() {
    got=$(eval_js "JSON.stringify($launch_item.menu._getMenuItems().filter(i => i.visible && i.label)
                                                    .map(i => i.label.text))" |
        python3 -c '
import ast, json, sys
ok, text = ast.literal_eval(sys.stdin.read().replace("(true,", "(True,", 1).replace("(false,", "(False,", 1))
print(json.loads(text) if ok else json.dumps(["Eval failed: " + text]))' | compact)
    [ "$got" = "$1" ]
}

# Opens the panel menu, then its Launch submenu, as a user does, and waits while it stays
# open until the submenu shows the labels $1 (compact JSON): the panel asks pondrel for the
# entries as the menu opens.
launch_opens_with() {
    local rc=0
    eval_js "$indicator.menu.open(); 1" >/dev/null
    wait_until 50 shell_says "!!$launch_item" "'true'" || rc=1
    eval_js "$launch_item.setSubmenuShown(true); 1" >/dev/null
    [ $rc = 0 ] && { wait_until 50 launch_shows "$1" || rc=1; }
    eval_js "$indicator.menu.close(); 1" >/dev/null
    return $rc
}

got=""
launch_opens_with "$(expected "${tasks[@]}")" || fail "first opening: Launch shows $got"
write_list "News" "${tasks[@]}"
launch_opens_with "$(expected "News" "${tasks[@]}")" || fail "after the list changed: Launch shows $got"
echo "PASS"
