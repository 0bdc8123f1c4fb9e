#!/usr/bin/env bash
# pondrel on Wayland, in a headless sway whose swaybar is a StatusNotifierItem host.
#   sway_e2e.sh <pondrel binary>
# The bar starts 4 s after pondrel: until then the window stands in; then the icon
# registers, the window goes, a screenshot (grim) shows the icon in the bar, the host's
# activate gesture opens the editor, and SIGTERM ends pondrel with code 0. sway refuses to
# run as root: as root, the test runs itself again as nobody.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in sway swaybar swaymsg grim gdbus dbus-run-session convert; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool not found (scripts/deps.sh test installs it)"; exit $skip; }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    { echo "SKIPPED: no Qt Wayland platform (qt6-wayland)"; exit $skip; }

. "$here/unprivileged.sh"
run_unprivileged "$here/$(basename "$0")" "$bin"
root=$PONDREL_SCRATCH
use_scratch_home
end_started_on_exit
. "$here/wait.sh"
. "$here/sway_session.sh"
on_fail 'cat "$root/sway.log" "$root/pondrel.out" 2>/dev/null | tail -20'


conf="$root/sway.conf"
# No X server of sway's: pondrel runs on Wayland here, and an Xwayland display would sit
# among the X displays of the tests that run beside this one.
printf '%s\n' 'output * resolution 1024x768 bg #336699 solid_color' 'xwayland disable' > "$conf"
start_sway "$conf"

registered() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'" || true
}
window_shown() { swaymsg -t get_tree | grep -F "\"name\": \"$1\"" >/dev/null; }
window_gone() { ! window_shown "$1"; }
item_registered() { item=$(registered); [ -n "$item" ]; }

"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
pids+=($app)
wait_until 100 window_shown pondrelLaunch || fail "no stand-in window while there is no tray"
sleep 1

# The bar comes late, as panels often do at login.
printf 'bar {\n  position top\n  tray_output *\n  tray_padding 2\n}\n' >> "$conf"
swaymsg reload >/dev/null
item=""
wait_until 100 item_registered || fail "the item did not register with the late bar"
wait_until 100 window_gone pondrelLaunch || fail "the stand-in window stayed"

# The icon in the bar's tray, at its right end: many colours on the bar's flat ground.
icon_in_bar() {
    grim "$root/shot.png"
    colours=$(convert "$root/shot.png" -crop 60x30+964+0 +repage -format %k info:)
    [ "$colours" -ge 8 ]
}
colours=0
wait_until 50 icon_in_bar || fail "no icon in the bar's tray ($colours colours)"
if [ -n "${PONDREL_SWAY_SHOT:-}" ]; then cp "$root/shot.png" "$PONDREL_SWAY_SHOT"; fi

service=${item%%/*} path=/${item#*/}
[ "$service" = "$item" ] && path=/StatusNotifierItem
gdbus call --session --dest "$service" --object-path "$path" \
    --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "Activate failed"
wait_until 100 window_shown "pondrel Task List Editor" || fail "Activate did not open the editor"

kill -TERM "$app"
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM: exit code $rc"
echo "PASS"
