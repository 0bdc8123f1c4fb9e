#!/usr/bin/env bash
# pondrel.exe under Wine, end to end, as a user drives it: run inside tests/e2e/desktop.sh
# (Xvfb, trayer, a recording handler behind xdg-open).
#   wine_e2e.sh <folder holding pondrel.exe and its DLLs>
# The tray: the icon docks (through Wine's explorer.exe), a right-click opens the menu,
# Launch > Mail hands every path to ShellExecuteW, Mail's key (Ctrl+Alt+M, real key input)
# runs it again, Exit ends with code 0, the start and exit scripts ran and the configuration
# file under Wine's AppData has the expected bytes.
# The file handler: "pondrel.exe x.pnts" edits, "x.pnts run" runs, "x.pntl" + OK makes it
# the current list.
# ShellExecuteW reaches the recorder because the test's file types are registered in the
# prefix with winebrowser, which hands a file URL to the Linux xdg-open. They are machine
# classes (HKLM\Software\Classes): Wine 8 does not merge the user's classes into
# HKEY_CLASSES_ROOT, so ShellExecuteW never sees HKCU\Software\Classes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
stage=$(cd "$1" && pwd)
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
exe=$stage/pondrel.exe

. "$here/../e2e/handler_log.sh"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

ensure_prefix
for ext in .txt .dat; do
    wine reg add "HKLM\\Software\\Classes\\$ext" /ve /d pondrel.testfile /f >/dev/null 2>&1
done
wine reg add 'HKLM\Software\Classes\pondrel.testfile\shell\open\command' /ve \
    /d 'winebrowser "%1"' /f >/dev/null 2>&1

files=$root/files
mkdir -p "$files"
for name in "start.txt" "mail 1.txt" "mail2.dat" "Größe.txt" "stop.txt" "edited.txt"; do
    echo "$name" >"$files/$name"
done
w() { winpath "$1"; }
printf '%s\r\n' "$(w "$files/start.txt")" >"$root/start.pnts"
printf '%s\r\n' "// mail" "$(w "$files/mail 1.txt")" "@skipped" "$(w "$files/mail2.dat")" \
    "$(w "$files/Größe.txt")" >"$root/mail.pnts"
printf '%s\r\n' "$(w "$files/stop.txt")" >"$root/stop.pnts"
printf 'Mail|%s|Ctrl+Alt+M|||\r\nNews|%s||||\r\n' "$(w "$root/mail.pnts")" "$(w "$root/stop.pnts")" >"$root/list.pntl"

config_dir=$(appdata_unix)/Wendle
config=$config_dir/Wendle.cfg
rm -rf "$config_dir"
mkdir -p "$config_dir"
printf '[pondrel]\r\nCurrentList=%s\r\nOnAppStart=%s\r\nOnAppStop=%s\r\n\r\n' \
    "$(w "$root/list.pntl")" "$(w "$root/start.pnts")" "$(w "$root/stop.pnts")" >"$config"
cp "$config" "$root/config.before"

# ---- the tray ----
tray_icon_window() {
    xwininfo -root -tree | awk '
        /"panel"/ && !inpanel { inpanel = 1; match($0, /^ */); depth = RLENGTH; next }
        inpanel { match($0, /^ */); if (RLENGTH <= depth) exit; if ($0 ~ /\("explorer.exe"/) { print $1; exit } }'
}
started=$(date +%s.%N)
wine "$exe" >"$root/pondrel.out" 2>&1 &
app=$!
icon=""
for _ in $(seq 600); do
    icon=$(tray_icon_window)
    [ -n "$icon" ] && break
    sleep 0.1
done
[ -n "$icon" ] || fail "the icon did not dock"
echo "docked after $(echo "$(date +%s.%N) - $started" | bc) s"
wait_log_lines 1 200
[ "$(sed -n 1p "$log")" = "$files/start.txt" ] || fail "the start script did not run first"

# Right-clicks the icon and prints the menu's window: the program's window that was not
# there before.
menu_windows() { xdotool search --onlyvisible --class 'pondrel.exe' 2>/dev/null || true; }
open_menu() {
    local before menu=""
    before=$(menu_windows)
    xdotool mousemove --window "$icon" 5 5 click 3
    for _ in $(seq 100); do
        menu=$(comm -13 <(echo "$before" | sort) <(menu_windows | sort) | head -1)
        [ -n "$menu" ] && break
        sleep 0.1
    done
    [ -n "$menu" ] || fail "the menu did not open"
    sleep 0.3
    echo "$menu"
}
# Opens the menu and moves in it with the given keys; prints the menu's window. Under Wine
# on a busy machine the window found sometimes goes away before the keys reach it
# (xdotool: BadWindow); moving chose nothing yet, so the menu is opened again.
open_menu_at() {
    local attempt menu
    for attempt in 1 2 3; do
        menu=$(open_menu)
        xdotool key --window "$menu" "$@" 2>/dev/null && { echo "$menu"; return 0; }
        echo "the menu's window went away before the keys (attempt $attempt); opening it again" >&2
    done
    fail "the menu's window went away three times"
}
# Return chooses the entry and the menu's window goes away, sometimes before xdotool sends
# the key's release (BadWindow): no fault, what the entry did is checked after it.
choose() { xdotool key --window "$1" Return 2>/dev/null || true; }
menu=$(open_menu_at Down Right)   # Launch > Mail
choose "$menu"
wait_log_lines 4 200
# Each path starts its own winebrowser: they reach the recorder in any order.
mail=$(printf '%s\n' "$files/mail 1.txt" "$files/mail2.dat" "$files/Größe.txt" | sort)
[ "$(sed -n '2,$p' "$log" | sort)" = "$mail" ] || fail "Launch > Mail did not open the task's paths"

# Mail's key, pressed on the keyboard (XTEST): Wine takes X key input through the X window
# that has the focus, one of its own (the icon's), and matches it against the keys that
# programs registered with RegisterHotKey, whichever window they went to.
xdotool windowfocus --sync "$icon" 2>/dev/null || xdotool windowfocus "$icon"
xdotool key ctrl+alt+m
wait_log_lines 7 200
[ "$(sed -n '5,$p' "$log" | sort)" = "$mail" ] || fail "Ctrl+Alt+M did not run Mail"

# Exit: the last entry of the menu.
menu=$(open_menu_at Up)   # Exit
choose "$menu"
code=0
wait "$app" || code=$?
[ "$code" = 0 ] || fail "exit code $code"
wait_log_lines 8 200
[ "$(sed -n 8p "$log")" = "$files/stop.txt" ] || fail "the exit script did not run last"
cmp -s "$config" "$root/config.before" || { diff <(od -c "$root/config.before") <(od -c "$config") >&2; fail "the configuration changed"; }
echo "tray: menu, Launch > Mail, Mail's key, exit script, Exit code 0, configuration bytes kept"

# ---- the file handler ----
: >"$log"
# "x.pnts run": runs the task and ends, no window.
(cd "$root" && timeout 60 wine "$exe" 'mail.pnts' run) || fail "x.pnts run failed"
wait_log_lines 3 200
[ "$(sort "$log")" = "$mail" ] || fail "x.pnts run did not open the task's paths"

# Starts pondrel.exe on a file, waits for the window whose title holds the given text and
# sends it a key; the program must then end with code 0.
edit_with_key() {
    local file=$1 title=$2 key=$3 app win=""
    wine "$exe" "$(w "$file")" >"$file.out" 2>&1 &
    app=$!
    for _ in $(seq 300); do
        win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "$(basename "$file") did not open the window \"$title\""
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key --window "$win" "$key"
    wait "$app" || fail "$(basename "$file"): the program did not end with code 0"
}
# "x.pnts": the task script editor, closed with Exit, Ctrl+F4 (no changes, so no question;
# Escape does nothing there).
edit_with_key "$root/mail.pnts" 'Task Editor' ctrl+F4
# "x.pntl" + OK: the list becomes the current one.
printf 'Other|%s||||\r\n' "$(w "$root/stop.pnts")" >"$root/other.pntl"
edit_with_key "$root/other.pntl" 'Task List' Return
grep -a -q "^CurrentList=$(w "$root/other.pntl" | sed 's/\\/\\\\/g')"$'\r'"\$" "$config" \
    || { cat -A "$config" >&2; fail "OK in the list editor did not make the list current"; }
echo "file handler: x.pnts run, x.pnts (editor), x.pntl + OK"
