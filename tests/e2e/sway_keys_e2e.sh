#!/usr/bin/env bash
# pondrel's task keys in a headless sway, pressed for real (wtype, through the virtual-keyboard
# protocol):
#   sway_keys_e2e.sh <pondrel binary>
# Ctrl+Alt+M runs its task (a recording xdg-open sees the file); a key that sway's own
# configuration binds (Ctrl+Alt+K, in a file it includes) is left to it and reported; the list
# changed on disk moves the task to Ctrl+Alt+J and frees Ctrl+Alt+M; a reload of sway's
# configuration keeps the key; SIGTERM unbinds it. sway's binding events, recorded by
# swaymsg, tell which bindings ran. sway refuses to run as root: as root, the test runs itself
# again as nobody.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
skip=77

for tool in sway swaymsg wtype dbus-run-session; do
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
log="$root/opened.log"
events="$root/events.log"
: > "$log"
on_fail 'echo "--- sway:"; tail -5 "$root/sway.log"; echo "--- pondrel:"; tail -5 "$root/pondrel.out";
         echo "--- opened:"; cat "$log"; echo "--- bindings run:"; grep -o "\"command\": \"[^\"]*\"" "$events"'

# The user's own binding sits in an included file, as Debian's configuration keeps them.
mkdir -p "$root/config.d"
printf 'set $mine ctrl+Mod1\nbindsym $mine+k exec touch %s/user-key\n' "$root" > "$root/config.d/keys"
conf="$root/sway.conf"
printf '%s\n' 'output * resolution 1024x768' 'xwayland disable' "include $root/config.d/*" > "$conf"
start_sway "$conf"

swaymsg -t subscribe -m '["binding"]' >"$events" 2>&1 &
pids+=($!)

# The default handler, first on the path: records what it is given.
mkdir -p "$root/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$log" > "$root/bin/xdg-open"
chmod +x "$root/bin/xdg-open"
export PATH="$root/bin:$PATH"

echo text > "$root/mail.txt"
printf '%s\n' "$root/mail.txt" > "$root/mail.pnts"
printf '%s\n' "$root/mail.txt" > "$root/news.pnts"
write_list() { printf 'Mail|%s|%s|||\r\nNews|%s|Ctrl+Alt+K|||\r\n' "$root/mail.pnts" "$1" "$root/news.pnts" > "$root/list.pntl"; }
write_list Ctrl+Alt+M
printf '[pondrel]\r\nCurrentList=%s\r\n' "$root/list.pntl" > "$XDG_CONFIG_HOME/Wendle/Wendle.cfg"

"$bin" >"$root/pondrel.out" 2>&1 &
app=$!
pids+=($app)

press() { wtype -M ctrl -M alt "$1" -m alt -m ctrl; }
# How many times sway ran the binding whose command holds $1.
runs() { grep -c -- "\"command\": \"[^\"]*$1" "$events" || true; }
# Presses ctrl+alt+$1 until sway runs a binding of pondrel's for it: the tray binds its keys
# a moment after it starts or the list changes.
press_until_bound() {
    local before
    before=$(runs "pondrel ctrl+mod1+$1")
    bound() { press "$1"; sleep 0.1; [ "$(runs "pondrel ctrl+mod1+$1")" -gt "$before" ]; }
    wait_until 100 bound "$1"
}
lines() { wc -l < "$log"; }
opened() { [ "$(lines)" -ge "$1" ]; }

press_until_bound m || fail "Ctrl+Alt+M never reached pondrel"
wait_until 100 opened 1 || fail "Ctrl+Alt+M did not run the task"
[ "$(head -1 "$log")" = "file://$root/mail.txt" ] || fail "Ctrl+Alt+M opened $(head -1 "$log")"

# The user's key stays the user's: pondrel says it cannot have it.
press k
wait_until 100 test -e "$root/user-key" || fail "Ctrl+Alt+K no longer runs the user's own binding"
[ "$(runs 'pondrel ctrl+mod1+k')" = 0 ] || fail "pondrel took Ctrl+Alt+K from sway's configuration"
wait_until 100 grep -q 'Ctrl+Alt+K.*News.*sway' "$root/pondrel.out" || fail "the taken key was not reported"

# The list changes on disk: the task moves to Ctrl+Alt+J, and Ctrl+Alt+M is free again.
write_list Ctrl+Alt+J
press_until_bound j || fail "Ctrl+Alt+J never reached pondrel after the list changed"
m_runs=$(runs 'ctrl+mod1+m')
press m
j_runs=$(runs 'ctrl+mod1+j')
press j
more_runs() { [ "$(runs "$1")" -gt "$2" ]; }
wait_until 100 more_runs 'ctrl+mod1+j' "$j_runs" || fail "Ctrl+Alt+J stopped working"
[ "$(runs 'ctrl+mod1+m')" = "$m_runs" ] || fail "Ctrl+Alt+M is still bound after the list moved the task"
wait_until 100 opened 2 || fail "Ctrl+Alt+J did not run the task"

# sway's reload drops the bindings made at run time; pondrel makes them again.
swaymsg reload >/dev/null
before=$(lines)
press_until_bound j || fail "Ctrl+Alt+J was not bound again after sway reloaded"
wait_until 100 opened $((before + 1)) || fail "Ctrl+Alt+J did not run the task after sway reloaded"

# SIGTERM ends the tray, and its keys with it; sway's own binding still works.
kill -TERM "$app"
wait "$app" && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM: exit code $rc"
j_runs=$(runs 'ctrl+mod1+j')
rm -f "$root/user-key"
press j
press k
wait_until 100 test -e "$root/user-key" || fail "Ctrl+Alt+K no longer runs the user's own binding"
[ "$(runs 'ctrl+mod1+j')" = "$j_runs" ] || fail "Ctrl+Alt+J is still bound after pondrel ended"
echo "PASS"
