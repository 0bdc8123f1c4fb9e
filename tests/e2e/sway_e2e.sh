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
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$root/sway.log" "$root/pondrel.out" 2>/dev/null | tail -20 >&2; exit 1; }


conf="$root/sway.conf"
echo 'output * resolution 1024x768 bg #336699 solid_color' > "$conf"
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
sway -c "$conf" >"$root/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
    display=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -1 || true)
    [ -n "$SWAYSOCK" ] && [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$SWAYSOCK" ] && [ -n "$display" ] || fail "sway did not start"
export SWAYSOCK WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland

registered() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'" || true
}
window_shown() { swaymsg -t get_tree | grep -F "\"name\": \"$1\"" >/dev/null; }

"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 100); do window_shown pondrelLaunch && break; sleep 0.1; done
window_shown pondrelLaunch || fail "no stand-in window while there is no tray"
sleep 1

# The bar comes late, as panels often do at login.
printf 'bar {\n  position top\n  tray_output *\n  tray_padding 2\n}\n' >> "$conf"
swaymsg reload >/dev/null
item=""
for _ in $(seq 100); do item=$(registered); [ -n "$item" ] && break; sleep 0.1; done
[ -n "$item" ] || fail "the item did not register with the late bar"
for _ in $(seq 100); do window_shown pondrelLaunch || break; sleep 0.1; done
! window_shown pondrelLaunch || fail "the stand-in window stayed"

# The icon in the bar's tray, at its right end: many colours on the bar's flat ground.
sleep 1
grim "$root/shot.png"
colours=$(convert "$root/shot.png" -crop 60x30+964+0 +repage -format %k info:)
[ "$colours" -ge 8 ] || fail "no icon in the bar's tray ($colours colours)"
if [ -n "${PONDREL_SWAY_SHOT:-}" ]; then cp "$root/shot.png" "$PONDREL_SWAY_SHOT"; fi

service=${item%%/*} path=/${item#*/}
[ "$service" = "$item" ] && path=/StatusNotifierItem
gdbus call --session --dest "$service" --object-path "$path" \
    --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "Activate failed"
for _ in $(seq 100); do window_shown "pondrel Task List Editor" && break; sleep 0.1; done
window_shown "pondrel Task List Editor" || fail "Activate did not open the editor"

kill -TERM "$app"
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM: exit code $rc"
echo "PASS"
