#!/usr/bin/env bash
# Global keys on X11, as a user presses them: run inside desktop.sh (Xvfb, trayer unless
# --no-tray, a recording xdg-open). Keys come through XTEST (xdotool), as from a keyboard.
#   keys_e2e.sh <pondrel binary> <x11_grab_key binary> tray      the whole tour, with the tray
#   keys_e2e.sh <pondrel binary> <x11_grab_key binary> fallback  no tray: the stand-in window
# A key runs its task (letters, digits, F-keys, arrows, punctuation, the keypad), also with
# NumLock and CapsLock on; a held key runs it once; a list changed on disk by another program
# moves its keys; a key another program holds is reported and the others work; a keyboard
# layout switch keeps them working; Exit frees them.
set -euo pipefail
bin=$1 grabber=$2 mode=$3
root=$PONDREL_TEST_ROOT log=$PONDREL_OPENED_LOG
files="$root/files"
mkdir -p "$files"
config="$XDG_CONFIG_HOME/Wendle/Wendle.cfg"
mkdir -p "$(dirname "$config")"
printf '[pondrel]\r\nCurrentList=%s\r\n\r\n' "$root/list.pntl" > "$config"

. "$(dirname "$0")/handler_log.sh"

# A task per name: its script opens files/NAME.txt.
task() {
    echo "$1" > "$files/$1.txt"
    printf '%s\n' "$files/$1.txt" > "$root/$1.pnts"
    printf '%s|%s|%s|||\r\n' "$1" "$root/$1.pnts" "$2"
}

# The list is written by another program: a new file renamed over the old one.
write_list() {
    printf '%s' "$1" > "$root/list.new"
    mv "$root/list.new" "$root/list.pntl"
}

opened() { grep -cxF "$files/$1.txt" "$log" || true; }
opened_times() { [ "$(opened "$1")" -ge "$2" ]; }

# press TASK XDOTOOL-KEY: the key runs the task once more.
press() {
    local before
    before=$(opened "$1")
    xdotool key "$2"
    wait_until 100 opened_times "$1" $((before + 1)) || fail "$2 did not run $1"
}

# Key $2 does nothing: a key that does run ($3, task $4) is pressed after it, and the
# task of $2 ($1) has not run once that one's has (tasks run in the order pressed).
press_nothing() {
    local before
    before=$(opened "$1")
    xdotool key "$2"
    press "$4" "$3"
    sleep 0.3
    [ "$(opened "$1")" = "$before" ] || fail "$2 still ran $1"
}

# Presses the key once a second until its task runs (the keys are grabbed again a moment
# after the keyboard changes): for tasks whose runs are not counted.
press_until() {
    local before tries=0
    before=$(opened "$1")
    until opened_times "$1" $((before + 1)); do
        [ $((tries += 1)) -le $((10 * ${PONDREL_TIME_SCALE:-1})) ] || fail "$2 did not run $1"
        xdotool key "$2"
        wait_until 10 opened_times "$1" $((before + 1)) || true
    done
}

list=$(task mail 'Ctrl+Alt+M'; task digit 'Ctrl+Alt+5'; task fkey 'F7'; task arrow 'Ctrl+Alt+Left';
    task comma 'Ctrl+Alt+,'; task keypad 'Ctrl+Num++'; task shifted 'Ctrl+Shift+P'; task held 'Ctrl+Alt+H';
    task taken 'Ctrl+Alt+G'; task layout 'Ctrl+Alt+Y'; task moving 'Meta+J'; task scroll 'Ctrl+Alt+S';
    task keypad5 'Ctrl+Num+5')
write_list "$list"

# Another program holds Ctrl+Alt+G before pondrel starts.
"$grabber" ctrl+alt g > "$root/grabber.out" &
grabber_pid=$!
trap 'kill $grabber_pid 2>/dev/null || true' EXIT
wait_until 50 grep -qx taken "$root/grabber.out" || fail "the other program could not take Ctrl+Alt+G"

"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
on_fail 'echo "--- pondrel:"; cat "$root/pondrel.out"'

# The key that another program holds is reported, naming the key and the task.
wait_until 300 grep -qF 'The key "Ctrl+Alt+G" of the task "taken" does not work' "$root/pondrel.out" ||
    fail "the key held by another program was not reported"

stand_in_shown() { xdotool search --onlyvisible --name '^pondrelLaunch$' >/dev/null 2>&1; }
if [ "$mode" = fallback ]; then
    wait_until 300 stand_in_shown || fail "no stand-in window"
    press mail ctrl+alt+m
    press fkey F7
else
    press mail ctrl+alt+m
    press digit ctrl+alt+5
    press fkey F7
    press arrow ctrl+alt+Left
    press comma ctrl+alt+comma
    press keypad ctrl+KP_Add
    press keypad5 ctrl+KP_Begin
    press shifted ctrl+shift+p
    press moving super+j

    # Whatever the lock keys: NumLock, CapsLock, both.
    lock_on() { xset q | grep -q "$1: *on"; }
    xdotool key Num_Lock
    wait_until 50 lock_on '01: Num Lock' || fail "NumLock did not go on"
    press mail ctrl+alt+m
    press keypad ctrl+KP_Add
    # The keypad's 5, with NumLock on as with it off.
    press keypad5 ctrl+KP_Begin
    xdotool key Caps_Lock
    wait_until 50 lock_on '00: Caps Lock' || fail "CapsLock did not go on"
    press mail ctrl+alt+m
    xdotool key Num_Lock
    press fkey F7
    xdotool key Caps_Lock
    # ScrollLock has no modifier bit on this server until the modifier map gives it one;
    # then the keys are grabbed again with it as well.
    xmodmap -e 'add mod3 = Scroll_Lock'
    xdotool key Scroll_Lock
    wait_until 50 lock_on '02: Scroll Lock' || fail "ScrollLock did not go on"
    press_until scroll ctrl+alt+s
    press mail ctrl+alt+m
    xdotool key Scroll_Lock

    # Held down for longer than the server waits before it repeats a key: runs once.
    before=$(opened held)
    xdotool keydown ctrl+alt+h
    sleep 1.5
    xdotool keyup ctrl+alt+h
    wait_until 100 opened_times held $((before + 1)) || fail "the held key did not run its task"
    press mail ctrl+alt+m
    sleep 0.3
    [ "$(opened held)" = $((before + 1)) ] || fail "the held key ran its task $(($(opened held) - before)) times"

    # Another keyboard layout: on German keyboards Y and Z change places.
    setxkbmap de
    wait_until 50 bash -c 'xmodmap -pke | grep -q "^keycode  29 = z Z"' || fail "setxkbmap de did not map z to keycode 29"
    press layout ctrl+alt+y
    press mail ctrl+alt+m
    setxkbmap us
    press layout ctrl+alt+y

    # Another program changes the list: Meta+J moves to Ctrl+Alt+J within a couple of
    # seconds. The old key is free for other programs then, and does nothing; the new one
    # runs the task.
    write_list "${list/Meta+J/Ctrl+Alt+J}"
    wait_until 50 "$grabber" --once super j >/dev/null || fail "the key that left the list was not released"
    press moving ctrl+alt+j
    press_nothing moving super+j ctrl+alt+m mail
fi

# Exit: pondrel ends and its keys are free.
kill "$grabber_pid"
if [ "$mode" = fallback ]; then
    target=$(xdotool search --onlyvisible --name '^pondrelLaunch$' | head -1)
else
    target=$(xwininfo -root -tree | awk '
        /"panel"/ && !inpanel { inpanel = 1; match($0, /^ */); depth = RLENGTH; next }
        inpanel { match($0, /^ */); if (RLENGTH <= depth) exit; if ($2 == "\"pondrel\":") { print $1; exit } }')
fi
[ -n "$target" ] || fail "no icon or window to open the menu from"
xdotool mousemove --window "$target" 5 5 click 3
sleep 0.5
xdotool key Up Return
wait_gone "$app" || fail "pondrel did not end after Exit"
wait "$app" || fail "exit code $?"
"$grabber" --once ctrl+alt m > "$root/grabber3.out" || fail "Ctrl+Alt+M is still held after Exit"
echo "PASS: $mode"
