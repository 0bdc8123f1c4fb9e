#!/usr/bin/env bash
# The tray application end to end, as a user drives it: run inside desktop.sh.
#   tray_e2e.sh <pondrel binary> tray       the icon docks in the tray host
#   tray_e2e.sh <pondrel binary> fallback   no tray host: the stand-in window is used
#   tray_e2e.sh <pondrel binary> firstlist  a new user: no configuration; the empty Launch
#                                           is pointed at, then a first list made current
# Right-clicks the icon (or the window), chooses Launch > Mail, then Exit, and checks what
# the recording handler received, the exit code and the configuration file's bytes.
set -euo pipefail
bin=$1 mode=$2
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
files="$root/files"
mkdir -p "$files/a folder"
for name in "start.txt" "mail 1.txt" "mail2.txt" "news.txt" "stop.txt"; do echo "$name" > "$files/$name"; done
printf '%s\n' "$files/start.txt" > "$root/start.pnts"
printf '%s\r\n' "// mail" "$files/mail 1.txt" "@skipped" "$files/a folder" "$files/mail2.txt" > "$root/mail.pnts"
printf '%s\n' "$files/news.txt" > "$root/news.pnts"
printf '%s\n' "$files/stop.txt" > "$root/stop.pnts"
printf 'Mail|%s||||\r\nNews|%s||||\r\n' "$root/mail.pnts" "$root/news.pnts" > "$root/list.pntl"
config="$XDG_CONFIG_HOME/Wendle/Wendle.cfg"
if [ "$mode" != firstlist ]; then
    mkdir -p "$(dirname "$config")"
    printf '[pondrel]\r\nCurrentList=%s\r\nOnAppStart=%s\r\nOnAppStop=%s\r\n\r\n' \
        "$root/list.pntl" "$root/start.pnts" "$root/stop.pnts" > "$config"
    cp "$config" "$root/config.before"
fi

. "$(dirname "$0")/handler_log.sh"

# The window of the embedded icon: pondrel's window below trayer's "panel".
tray_icon_window() {
    xwininfo -root -tree | awk '
        /"panel"/ && !inpanel { inpanel = 1; match($0, /^ */); depth = RLENGTH; next }
        inpanel { match($0, /^ */); if (RLENGTH <= depth) exit; if ($2 == "\"pondrel\":") { print $1; exit } }'
}

# Sets target to the icon's window, or the stand-in window's in fallback mode.
target_shown() {
    if [ "$mode" != fallback ]; then
        target=$(tray_icon_window)
    else
        target=$(xdotool search --onlyvisible --name '^pondrelLaunch$' 2>/dev/null | head -1 || true)
    fi
    [ -n "$target" ]
}

"$bin" >"$root/pondrel.out" 2>&1 &
app=$!

target=""
wait_until 300 target_shown || fail "no $mode target appeared"
on_fail 'echo "--- pondrel:"; cat "$root/pondrel.out"'

# pondrel's shown windows other than the target; with the menu closed, these are in idle.
menu_windows() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -v "^$target$" || true; }
menu_open() { [ "$(menu_windows)" != "$idle" ]; }
menu_closed() { [ "$(menu_windows)" = "$idle" ]; }

open_menu() {
    idle=$(menu_windows)
    xdotool mousemove --window "$target" 5 5 click 3
    wait_until 50 menu_open || fail "the menu did not open"
}

# The menu window of pondrel's that is shown besides those in $1; sets menu.
new_menu_window() { menu=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vxF "$1" | head -1); [ -n "$menu" ]; }

if [ "$mode" = firstlist ]; then
    # The first opening shows "Launch" over nothing: pointed at, it opens no submenu.
    open_menu
    popmain=$(menu_windows)
    eval "$(xdotool getwindowgeometry --shell "$popmain")"
    xdotool mousemove $((X + 30)) $((Y + 12))
    sleep "$(scaled 1)"             # longer than Qt's delay before a submenu opens on hover
    xdotool key Right               # and, for certain, opened by key
    sleep 0.5
    ! new_menu_window "$(printf '%s\n' "$target" "$popmain")" || fail "the empty Launch opened a menu"
    xdotool key Escape Escape
    wait_until 50 menu_closed || fail "the menu did not close"

    # A first list made current, as a new user does: the list opened and confirmed with OK.
    "$bin" "$root/list.pntl" >"$root/editor.out" 2>&1 &
    editor_app=$!
    editor=$(timeout "$(scaled 20)" xdotool search --sync --onlyvisible --name '^pondrel Task List Editor$' | head -1) ||
        fail "the list editor did not open"
    xdotool windowfocus --sync "$editor"; xdotool key --clearmodifiers Return
    wait_gone "$editor_app" || fail "the list editor did not end after OK"

    # The next opening shows its tasks, and the first one runs from there.
    open_menu
    popmain=$(menu_windows)
    xdotool key Down Right
    wait_until 50 new_menu_window "$(printf '%s\n' "$target" "$popmain")" ||
        fail "Launch opened no submenu after the first list became current"
    xdotool mousemove --window "$menu" 20 10 click 1
    wait_log_lines 3
    expected=$(printf '%s\n' "$files/mail 1.txt" "$files/a folder" "$files/mail2.txt" | sort)
    [ "$(sort "$log")" = "$expected" ] || fail "the first task's paths differ"
    wait_until 50 menu_closed || fail "the menu stayed open after Launch"
    open_menu
    xdotool key Up Return
    wait_gone "$app" || fail "pondrel did not end after Exit"
    wait "$app" || fail "exit code $?"
    grep -qxF "CurrentList=$root/list.pntl"$'\r' "$config" || fail "the list is not the current one: $(cat "$config")"
    echo "PASS: $mode"
    exit 0
fi

# The start script ran once, before anything else.
wait_log_lines 1

open_menu
xdotool key Down Right Return   # Launch > first entry
wait_log_lines 4
# The next right-click must find the menu closed, or open_menu would take it for the new one.
wait_until 50 menu_closed || fail "the menu stayed open after Launch"

# Whether the icon is docked and the stand-in window is gone; sets target.
icon_docked_alone() {
    target=$(tray_icon_window)
    [ -n "$target" ] && ! xdotool search --onlyvisible --name '^pondrelLaunch$' >/dev/null 2>&1
}

# Waits until the icon takes over from the stand-in window.
icon_takes_over() { wait_until 100 icon_docked_alone; }

if [ "$mode" = fallback ]; then
    # A tray host that appears later takes over: the icon docks and the window goes.
    trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
        --SetDockType true --transparent false >"$root/late-trayer.log" 2>&1 &
    late_tray=$!
    trap 'kill $late_tray 2>/dev/null' EXIT
    icon_takes_over || fail "the icon did not take over from the window when a tray appeared"

    # The tray goes away: the window stands in again; a tray that comes back takes the icon.
    kill "$late_tray"; wait "$late_tray" 2>/dev/null || true
    timeout "$(scaled 20)" xdotool search --sync --onlyvisible --name '^pondrelLaunch$' >/dev/null ||
        fail "the window did not stand in again when the tray went away"
    trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
        --SetDockType true --transparent false >"$root/late-trayer.log" 2>&1 &
    late_tray=$!
    icon_takes_over || fail "the icon did not dock again when the tray came back"
fi

open_menu
xdotool key Up Return           # Exit, the last entry
wait_gone "$app" || fail "pondrel did not end after Exit"
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "exit code $rc"
wait_log_lines 5

# The start script's path first and once, the exit script's last. Each path of the task is
# handed to its own detached xdg-open, so the handlers of one task may finish in any order;
# the order pondrel hands them over is proven by the unit tests of the runner.
[ "$(sed -n 1p "$log")" = "$files/start.txt" ] || fail "the start script did not run first"
[ "$(sed -n 5p "$log")" = "$files/stop.txt" ] || fail "the exit script did not run last"
[ "$(wc -l < "$log")" = 5 ] || fail "unexpected paths opened"
expected=$(printf '%s\n' "$files/mail 1.txt" "$files/a folder" "$files/mail2.txt" | sort)
[ "$(sed -n 2,4p "$log" | sort)" = "$expected" ] || fail "the task's paths differ"
[ "$(grep -c start.txt "$log")" = 1 ] || fail "the start script ran more than once"
cmp -s "$config" "$root/config.before" || fail "the configuration file changed"
echo "PASS: $mode"
