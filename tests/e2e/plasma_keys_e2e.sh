#!/usr/bin/env bash
# pondrel's global keys on KDE Plasma 5.27's compositor, for real and headless: kwin_wayland
# on a virtual output with its global shortcuts (the kglobalaccel service is KWin's), a
# private session bus, real keys through KWin's fake-input protocol, and a recording
# default handler behind xdg-open.
#   plasma_keys_e2e.sh <pondrel binary> <fake_input client> <tst_HotkeysKde binary>
# First the back-end's own test runs against the service. Then pondrel, with no panel (its
# stand-in window shows; the keys are KWin's, not the panel's): a key of the list runs its
# task, a changed list moves the key to another task and brings a new one, a key the user
# sets as System Settings does runs the task, and the end of pondrel (a signal, as at
# logout; Exit takes the same way out) leaves its actions inactive, kept for the next start.
# As root, the test runs itself again as nobody, as a user's session runs.
set -euo pipefail
bin=$(realpath "$1")
input=${2:-}
unit=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in kwin_wayland xdg-open gdbus dbus-run-session; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool not found (scripts/deps.sh test installs it)"; exit $skip; }
done
[ -n "$input" ] && [ -x "$input" ] ||
    { echo "SKIPPED: no fake-input client (plasma-wayland-protocols, libwayland-dev, libwayland-bin)"; exit $skip; }
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    { echo "SKIPPED: no Qt 6 Wayland platform (qt6-wayland)"; exit $skip; }
input=$(realpath "$input")
unit=$(realpath "$unit")

. "$here/unprivileged.sh"
run_unprivileged "$here/$(basename "$0")" "$bin" "$input" "$unit"
root=$PONDREL_SCRATCH
use_scratch_home
log="$root/opened.log"
. "$here/handler_log.sh"

end_session_on_exit
on_fail 'tail -15 "$root/pondrel.out" "$root/kwin.log" 2>/dev/null'

# --- The recording default handler and the tasks, the first with a key.
record_opened_paths "$log"

files="$root/files"
mkdir -p "$files"
tasks=("Mail" "News" "Tom & Jerry")
for i in 0 1 2; do
    echo "task $i" > "$files/task$i.txt"
    printf '%s\n' "$files/task$i.txt" > "$root/task$i.pnts"
done
echo stop > "$files/stop.txt"
printf '%s\n' "$files/stop.txt" > "$root/stop.pnts"
# write_list KEY0 KEY1 KEY2: the list, each task with the key given (empty: none), written
# whole and renamed over the old one, as an editor saves.
write_list() {
    local keys=("$@") i
    : > "$root/list.new"
    for i in 0 1 2; do
        printf '%s|%s|%s|||\r\n' "${tasks[$i]}" "$root/task$i.pnts" "${keys[$i]}" >> "$root/list.new"
    done
    mv "$root/list.new" "$root/list.pntl"
}
write_list Ctrl+Alt+M "" ""
printf '[pondrel]\r\nCurrentList=%s\r\nOnAppStop=%s\r\n' "$root/list.pntl" "$root/stop.pnts" \
    > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"

# --- KWin, with its global shortcuts.
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_SESSION_TYPE=wayland
export QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1
# The installed binary carries a file capability that a sandbox may refuse; a copy has none.
cp /usr/bin/kwin_wayland "$root/kwin_wayland"
# Fake input for any client, as the test's tools are no installed programs.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$root/kwin_wayland" --virtual --no-lockscreen --socket pondrel-kwin \
    --width 1024 --height 768 >"$root/kwin.log" 2>&1 &
export WAYLAND_DISPLAY=pondrel-kwin QT_QPA_PLATFORM=wayland
on_bus() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
wait_until 300 on_bus org.kde.kglobalaccel || fail "kwin_wayland offers no kglobalaccel service"
wait_until 100 test -S "$XDG_RUNTIME_DIR/pondrel-kwin" || fail "kwin_wayland made no Wayland socket"

# --- The back-end against the service.
PONDREL_FAKE_INPUT=$input "$unit" >"$root/unit.out" 2>&1 || { cat "$root/unit.out"; fail "tst_HotkeysKde failed"; }
grep -q '^Totals: .* 0 failed, 0 skipped' "$root/unit.out" || { cat "$root/unit.out"; fail "tst_HotkeysKde skipped"; }

accel() { gdbus call --session --dest org.kde.kglobalaccel "$@"; }
# pondrel's actions in the service, and their tasks' names, sorted.
actions() {
    accel --object-path /component/pondrel --method org.kde.kglobalaccel.Component.allShortcutInfos 2>/dev/null |
        grep -o "('[^']*', '[^']*'" | tr -d "()'" | sort || true
}
actions_are() { [ "$(actions)" = "$1" ]; }
key() { "$input" key "$@" 2>>"$root/input.log" || fail "fake input: no key"; }
active() { accel --object-path /component/pondrel --method org.kde.kglobalaccel.Component.isActive 2>/dev/null; }
bound() { actions_are "$1" && [ "$(active)" = "(true,)" ]; }

# The test above leaves pondrel's actions inactive, as pondrel does when it ends: a new
# session's service has none.
for name in $(accel --object-path /component/pondrel --method org.kde.kglobalaccel.Component.shortcutNames |
    grep -o "'[^']*'" | tr -d "'"); do
    accel --object-path /kglobalaccel --method org.kde.KGlobalAccel.unregister pondrel "$name" >/dev/null
done
[ -z "$(actions)" ] || fail "pondrel's actions stay: $(actions)"

# --- pondrel binds the list's key: it runs the task, and System Settings lists it.
"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
wait_until 200 bound "Ctrl+Alt+M, Mail" || fail "pondrel's key is not with the service: $(actions)"
key 29 56 50
wait_log_lines 1
[ "$(sed -n 1p "$log")" = "$files/task0.txt" ] || fail "Ctrl+Alt+M opened $(sed -n 1p "$log")"

# --- The list changes on disk: the key moves to another task, and a third gets one.
write_list "" Ctrl+Alt+M Ctrl+Alt+N
wait_until 100 actions_are "$(printf 'Ctrl+Alt+M, News\nCtrl+Alt+N, Tom & Jerry')" ||
    fail "the changed list's keys are not with the service: $(actions)"
key 29 56 50
wait_log_lines 2
key 29 56 49
wait_log_lines 3
[ "$(sed -n 2,3p "$log")" = "$(printf '%s\n' "$files/task1.txt" "$files/task2.txt")" ] ||
    fail "after the change the keys opened: $(sed -n 2,3p "$log" | tr '\n' ' ')"

# --- The user gives the task another key in System Settings (which sets it so): it works.
accel --object-path /kglobalaccel --method org.kde.KGlobalAccel.setForeignShortcut \
    "['pondrel', 'Ctrl+Alt+N', 'pondrel', 'Tom & Jerry']" "[$((0x0100003B))]" >/dev/null ||
    fail "could not set the key as System Settings does"
key 88
wait_log_lines 4
[ "$(sed -n 4p "$log")" = "$files/task2.txt" ] || fail "the user's key F12 opened $(sed -n 4p "$log")"

# --- pondrel ends: its exit script runs, and its actions stay in System Settings with their
# keys for the next start, inactive (the back-end's test checks that they no longer fire).
kill -TERM "$app"
wait_gone "$app" 200 || fail "pondrel did not end on SIGTERM"
wait "$app" || true
wait_log_lines 5
[ "$(sed -n 5p "$log")" = "$files/stop.txt" ] || fail "the exit script did not run last"
actions_are "$(printf 'Ctrl+Alt+M, News\nCtrl+Alt+N, Tom & Jerry')" || fail "pondrel's actions went on exit: $(actions)"
[ "$(active)" = "(false,)" ] || fail "pondrel's actions are still active after it ended"
[ "$(wc -l < "$log")" = 5 ] || fail "unexpected paths opened: $(cat "$log")"
echo "PASS"
