#!/usr/bin/env bash
# pondrel on KDE Plasma 5.27 for real, headless: kwin_wayland on a virtual output, kded5
# (whose module is the StatusNotifierWatcher) and plasmashell with its default panel and
# system tray; pondrel on Wayland, with a recording default handler behind xdg-open.
#   plasma_e2e.sh <pondrel binary> <fake_input client>
# pondrel starts before the panel, as at login: its stand-in window shows until Plasma's
# tray takes the icon, which the screenshot then shows in the panel. Clicks are real
# pointer input (KWin's fake-input protocol): a right click on the icon opens Plasma's
# menu, Launch opens the task names, a click on each opens its paths; a left click opens
# the task list editor. plasmashell is restarted: the window stands in, then the icon comes
# back. Exit from Plasma's menu ends pondrel with code 0 after its exit script ran. Icon
# and rows are found in the pictures, inside the panel's and the menus' windows as KWin
# places them. On a failure the screenshots and logs stay in a folder the output names.
# As root, the test runs itself again as nobody, as a user's session runs.
set -euo pipefail
bin=$(realpath "$1")
input=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in kwin_wayland kded5 plasmashell kde-open5 xdg-open gdbus dbus-run-session; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool not found (scripts/deps.sh test installs it)"; exit $skip; }
done
[ -n "$input" ] && [ -x "$input" ] ||
    { echo "SKIPPED: no fake-input client (plasma-wayland-protocols, libwayland-dev, libwayland-bin)"; exit $skip; }
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    { echo "SKIPPED: no Qt 6 Wayland platform (qt6-wayland)"; exit $skip; }
[ -e /usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqwayland-generic.so ] ||
    { echo "SKIPPED: no Qt 5 Wayland platform for Plasma (qtwayland5)"; exit $skip; }
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "SKIPPED: no python3-dbus"; exit $skip; }
input=$(realpath "$input")

. "$here/unprivileged.sh"
run_unprivileged "$here/$(basename "$0")" "$bin" "$input"
root=$PONDREL_SCRATCH
use_scratch_home
log="$root/opened.log"
. "$here/handler_log.sh"
tool="$here/kwin_tool.py"
shots="$root/shots"
mkdir -p "$shots"

end_session_on_exit
keep_evidence() {
    local keep
    keep=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-plasma-failed.XXXXXX")
    cp -r "$shots" "$root"/*.log "$root"/*.out "$root"/windows.* "$keep"/ 2>/dev/null || true
    chmod -R a+rX "$keep"
    tail -15 "$root/pondrel.out" "$root/plasmashell.log" >&2 2>/dev/null || true
    echo "screenshots and logs kept in $keep" >&2
}
on_fail keep_evidence

# --- The recording default handler and the tasks.
record_opened_paths "$log"
# No tooltips: one shown under the fake pointer takes the next click (seen with KWin 5.27).
printf '[PlasmaToolTips]\nDelay=0\n' > "$XDG_CONFIG_HOME/plasmarc"

files="$root/files"
mkdir -p "$files"
tasks=("my_task" "__init__" "Tom & Jerry")
: > "$root/list.pntl"
for i in 0 1 2; do
    echo "task $i" > "$files/task$i.txt"
    printf '%s\n' "$files/task$i.txt" > "$root/task$i.pnts"
    printf '%s|%s||||\r\n' "${tasks[$i]}" "$root/task$i.pnts" >> "$root/list.pntl"
done
echo stop > "$files/stop.txt"
printf '%s\n' "$files/stop.txt" > "$root/stop.pnts"
printf '[pondrel]\r\nCurrentList=%s\r\nOnAppStop=%s\r\n' "$root/list.pntl" "$root/stop.pnts" \
    > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"

# --- KWin.
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_SESSION_TYPE=wayland
export QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1
# The installed binary carries a file capability that a sandbox may refuse; a copy has none.
cp /usr/bin/kwin_wayland "$root/kwin_wayland"
# Fake input and screenshots for any client, as the test's tools are no installed programs.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$root/kwin_wayland" --virtual \
    --no-lockscreen --no-global-shortcuts --socket pondrel-kwin --width 1280 --height 800 >"$root/kwin.log" 2>&1 &
export WAYLAND_DISPLAY=pondrel-kwin QT_QPA_PLATFORM=wayland
on_bus() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
wait_until 300 on_bus org.kde.KWin || fail "kwin_wayland did not start"
wait_until 100 test -S "$XDG_RUNTIME_DIR/pondrel-kwin" || fail "kwin_wayland made no Wayland socket"
# What the bus starts (kactivitymanagerd, which plasmashell waits for) runs in this session,
# as a Plasma login hands it over.
activation=""
for name in HOME LANG XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR XDG_CONFIG_DIRS \
    XDG_DATA_DIRS XDG_CURRENT_DESKTOP XDG_SESSION_TYPE KDE_FULL_SESSION KDE_SESSION_VERSION QT_QUICK_BACKEND \
    LIBGL_ALWAYS_SOFTWARE WAYLAND_DISPLAY QT_QPA_PLATFORM; do
    activation+="'$name': '${!name}', "
done
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment "{${activation%, }}" >/dev/null ||
    fail "could not hand the session's environment to the bus"

# Sets windows to KWin's window list (one JSON object a line); $1 names its copy for a failure.
windows=""
list_windows() { windows=$("$tool" windows 2>>"$root/tool.log") && echo "$windows" > "$root/windows.$1"; }
# Whether a window with the caption $1 is shown.
window_shown() { list_windows "$1" && grep -qF "\"caption\": \"$1\"" <<<"$windows"; }
window_gone() { list_windows "$1" && ! grep -qF "\"caption\": \"$1\"" <<<"$windows"; }
# The fields $2... of the windows that match the Python condition $1, one window a line.
pick() {
    /usr/bin/python3 -c '
import json, sys
for line in filter(str.strip, sys.stdin):
    w = json.loads(line)
    if eval(sys.argv[1], {}, w):
        print(*(w[k] for k in sys.argv[2:]))' "$@" <<<"$windows"
}

# What the tray host asks of pondrel's item and menu, for a failure's log.
dbus-monitor --session "interface=com.canonical.dbusmenu" "interface=org.kde.StatusNotifierItem" \
    >"$root/dbus.log" 2>&1 &

# --- pondrel, before the panel: its stand-in window shows while there is no tray.
"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
wait_until 150 window_shown pondrelLaunch || fail "no stand-in window while there is no tray"

# --- The session's services and the panel.
kded5 >"$root/kded.log" 2>&1 &
wait_until 300 on_bus org.kde.StatusNotifierWatcher || fail "kded5's StatusNotifierWatcher did not start"
start_plasmashell() {
    plasmashell --no-respawn >>"$root/plasmashell.log" 2>&1 &
    shell=$!
}
start_plasmashell

registered() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'" || true
}
item=""
item_registered() { item=$(registered); [ -n "$item" ]; }
wait_until 600 item_registered || fail "pondrel's item did not register with Plasma's watcher"
wait_until 100 window_gone pondrelLaunch || fail "the stand-in window stayed when Plasma's tray came"
service=${item%%/*} path=/${item#*/}
[ "$service" = "$item" ] && path=/StatusNotifierItem
menu_path=$(gdbus call --session --dest "$service" --object-path "$path" --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem Menu | grep -o "'/[^']*'" | tr -d "'")
[ -n "$menu_path" ] || fail "the item names no menu"

# Sets icon_x, icon_y to the centre of pondrel's icon in one of plasmashell's panels, in the
# screenshot $1.png.
shot_n=0
icon_x="" icon_y=""
icon_shown() {
    local name=$1 panel
    shot_n=$((shot_n + 1))
    list_windows "$name" || return 1
    "$tool" shot "$shots/$shot_n-$name.png" 2>>"$root/tool.log" || return 1
    while read -r panel; do
        # shellcheck disable=SC2086
        set -- $panel
        read -r icon_x icon_y < <("$tool" find-icon "$shots/$shot_n-$name.png" "$@" 2>/dev/null) &&
            return 0
    done < <(pick "dock and pid == $shell" x y width height)
    return 1
}
wait_until 600 icon_shown panel || fail "no pondrel icon in Plasma's panel"

# The menus that plasmashell shows now, "x y width height" a line.
menus() { pick "popup and pid == $shell" x y width height; }
menus_closed() { list_windows "$1" && [ -z "$(menus)" ]; }
# Sets menu to the one menu window that was not there when idle was taken.
menu=""
new_menu() {
    list_windows "$1" || return 1
    menu=$(comm -13 <(sort <<<"$idle") <(menus | sort))
    [ -n "$menu" ] && [ "$(wc -l <<<"$menu")" = 1 ]
}
# Whether a new menu window (menu) shows $2 entries, in the screenshot named $1; sets rows to
# the rows drawn in it ("kind y" a line). A menu may grow while it is filled.
rows=""
menu_drawn() {
    new_menu "$1" || return 1
    shot_n=$((shot_n + 1))
    "$tool" shot "$shots/$shot_n-$1.png" 2>>"$root/tool.log" || return 1
    # shellcheck disable=SC2086
    rows=$("$tool" rows "$shots/$shot_n-$1.png" $menu 2>>"$root/tool.log") || return 1
    [ "$(grep -c '^item' <<<"$rows")" = "$2" ]
}
# The centre of the menu's entry number $1 (from 1), as "x y".
entry_at() {
    local x w
    read -r x _ w _ <<<"$menu"
    echo "$((x + w / 2)) $(grep '^item' <<<"$rows" | sed -n "$1p" | cut -d' ' -f2)"
}
click() { "$input" click "$@" 2>>"$root/input.log"; }

# The entries of the item's menu $1 as Plasma's importer shows them: "id kind label" a line.
entries() { "$tool" menu "$service" "$menu_path" "$1"; }

# Right-clicks the icon and waits for Plasma's menu: the entries of pondrel's menu, drawn.
# Sets top to the menu's entries as Plasma's importer shows them.
open_menu() {
    list_windows "$1-idle"
    idle=$(menus)
    # A panel that has just drawn the icon may not take a click yet: one more after a while.
    local tries=0 opened=0
    until [ $opened = 1 ] || [ $tries = 3 ]; do
        tries=$((tries + 1))
        click right "$icon_x" "$icon_y" || fail "fake input: no right click"
        wait_until 50 new_menu "$1" && opened=1 || echo "note: $1: no menu after right click $tries"
    done
    [ $opened = 1 ] || fail "$1: a right click on the icon opened no menu"
    top=$(entries 0)
    local count
    count=$(grep -vc ' separator ' <<<"$top")
    wait_until 100 menu_drawn "$1" "$count" ||
        fail "$1: the menu does not show its $count entries (rows: $(tr '\n' ' ' <<<"$rows"))"
}
# The position (from 1) among the shown entries of the first entry whose kind and label
# match the pattern $2 in the list $1.
position_of() { grep -v ' separator ' <<<"$1" | grep -n -m1 -- "$2" | cut -d: -f1; }
# The menu protocol's id of the shown entry at position $2 in the list $1.
id_at() { grep -v ' separator ' <<<"$1" | sed -n "$2p" | cut -d' ' -f1; }

# Opens Launch from the menu with a click and waits for the submenu to show the tasks.
open_launch() {
    local launch launch_id
    launch=$(position_of "$top" '^[0-9]* submenu Launch$')
    [ -n "$launch" ] || fail "no Launch entry in Plasma's menu: $top"
    launch_id=$(id_at "$top" "$launch")
    idle=$(menus)
    # shellcheck disable=SC2046
    click left $(entry_at "$launch") || fail "fake input: no click"
    wait_until 100 new_menu "$1" || fail "$1: a click on Launch opened no submenu"
    shown=$(entries "$launch_id" | cut -d' ' -f3-)
    wait_until 100 menu_drawn "$1" "${#tasks[@]}" ||
        fail "$1: the Launch submenu does not show ${#tasks[@]} entries (rows: $(tr '\n' ' ' <<<"$rows"))"
}

expected_names=$(printf '%s\n' "${tasks[@]}")
for i in 0 1 2; do
    open_menu "menu-$i"
    open_launch "launch-$i"
    [ "$shown" = "$expected_names" ] || fail "Plasma shows the tasks as: $(tr '\n' '|' <<<"$shown")"
    # shellcheck disable=SC2046
    click left $(entry_at $((i + 1))) || fail "fake input: no click"
    wait_log_lines $((i + 1)) 200
    [ "$(sed -n "$((i + 1))p" "$log")" = "$files/task$i.txt" ] || fail "a click on ${tasks[$i]} opened $(tail -1 "$log")"
    wait_until 50 menus_closed "after-$i" || fail "Plasma's menu stayed open after ${tasks[$i]}"
done

# A left click on the icon: the editor.
click left "$icon_x" "$icon_y" || fail "fake input: no left click"
wait_until 100 window_shown "pondrel Task List Editor" || fail "a left click on the icon opened no editor"
"$input" key 1 || fail "fake input: no Escape"
wait_until 100 window_gone "pondrel Task List Editor" || fail "Escape did not close the editor"

# Plasma restarts its shell: the stand-in window shows while there is no tray, and the icon
# comes back with the new one.
kill "$shell"
wait_gone "$shell" 200 || fail "plasmashell did not end"
wait_until 150 window_shown pondrelLaunch || fail "no stand-in window while plasmashell was away"
start_plasmashell
icon_x="" icon_y=""
wait_until 600 icon_shown panel-again || fail "no pondrel icon in the panel after plasmashell restarted"
wait_until 100 window_gone pondrelLaunch || fail "the stand-in window stayed when plasmashell came back"

# Exit from Plasma's menu: the exit script runs and pondrel ends with code 0. On a loaded
# machine a click may miss a menu that has just been drawn; whether it reached pondrel
# shows in the bus log, so only a click that Plasma never passed on is repeated.
exit_events() {
    awk -v id="$1" '
        / member=Event$/ { event = 1; n = 0; next }
        event { n++; if (n == 1) item = $2; else { if (item == id && $2 == "\"clicked\"") count++; event = 0 } }
        END { print count + 0 }' "$root/dbus.log"
}
click_exit() {
    local exit_at exit_id
    exit_at=$(position_of "$top" '^[0-9]* standard Exit$')
    [ -n "$exit_at" ] || fail "no Exit entry in Plasma's menu: $top"
    exit_id=$(id_at "$top" "$exit_at")
    # shellcheck disable=SC2046
    click left $(entry_at "$exit_at") || fail "fake input: no click"
    wait_gone "$app" 100 && return 0
    [ "$(exit_events "$exit_id")" = 0 ] || fail "pondrel did not end after Plasma passed it the click on Exit"
    return 1
}
open_menu exit
tries=1
until click_exit; do
    [ $tries -lt 3 ] || fail "$tries clicks on Exit in Plasma's menu reached no entry"
    tries=$((tries + 1))
    echo "note: the click on Exit did not reach Plasma's menu: again"
    list_windows "exit-again-$tries"
    if [ -n "$(menus)" ]; then
        "$input" key 1 || fail "fake input: no Escape"
        wait_until 50 menus_closed "exit-closed-$tries" || fail "Escape did not close Plasma's menu"
    fi
    open_menu "exit-$tries"
done
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after Exit"
wait_log_lines 4 200
[ "$(sed -n 4p "$log")" = "$files/stop.txt" ] || fail "the exit script did not run last"
[ "$(wc -l < "$log")" = 4 ] || fail "unexpected paths opened: $(cat "$log")"
echo "PASS"
