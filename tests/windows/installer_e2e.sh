#!/usr/bin/env bash
# The MSI installer under Wine: run inside tests/e2e/desktop.sh.
#   installer_e2e.sh <pondrel.msi>
# Installs silently for the current user, reads its registry keys back, finds the program
# in the user's programs folder and the Start-menu entry, opens a task script through the
# association (the editor must appear), then uninstalls and checks that nothing is left.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
. "$here/../e2e/wait.sh"
msi=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$PONDREL_TEST_ROOT

stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
ensure_prefix

classes='HKCU\Software\Classes'
user_dir=$WINEPREFIX/drive_c/users/$(whoami)
program_dir=$user_dir/AppData/Local/Programs/pondrel
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/pondrel.lnk"
exe_win='C:\users\'"$(whoami)"'\AppData\Local\Programs\pondrel\pondrel.exe'

# The default value of a key, or nothing when the key is missing.
default_of() {
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
expect_default() {
    local got
    got=$(default_of "$1")
    [ "$got" = "$2" ] || fail "$1: got [$got], expected [$2]"
}

wine msiexec /i "$(winpath "$msi")" /qn >"$root/install.log" 2>&1 || fail "msiexec /i failed"
[ -f "$program_dir/pondrel.exe" ] || fail "no pondrel.exe in the user's programs folder"
[ -f "$program_dir/platforms/qwindows.dll" ] || fail "no platform plugin beside the program"
[ -f "$shortcut" ] || fail "no Start-menu entry"

expect_default "$classes\\.pnts" pondrel.TaskScript
expect_default "$classes\\.pntl" pondrel.TaskList
expect_default "$classes\\pondrel.TaskScript\\shell\\open\\command" "\"$exe_win\" \"%1\""
expect_default "$classes\\pondrel.TaskScript\\shell\\run" "Run task"
expect_default "$classes\\pondrel.TaskScript\\shell\\run\\command" "\"$exe_win\" \"%1\" run"
expect_default "$classes\\pondrel.TaskScript\\DefaultIcon" "\"$exe_win\",0"
expect_default "$classes\\pondrel.TaskList\\shell\\open\\command" "\"$exe_win\" \"%1\""
expect_default "$classes\\pondrel.TaskList\\DefaultIcon" "\"$exe_win\",0"
echo "installed: program, Start-menu entry and file types read back"

# Windows merges the user's classes into HKEY_CLASSES_ROOT; Wine 8 does not, so the test
# copies the installed keys there to let the shell follow them as Windows would.
for key in .pnts .pntl pondrel.TaskScript pondrel.TaskList; do
    wine reg export "$classes\\$key" "$(winpath "$root/key.reg")" /y >/dev/null 2>&1 || fail "reg export $key"
    # reg export writes UTF-16.
    {
        printf '\xff\xfe'
        iconv -f UTF-16 -t UTF-8 "$root/key.reg" \
            | sed 's/HKEY_CURRENT_USER\\Software\\Classes/HKEY_LOCAL_MACHINE\\Software\\Classes/' \
            | iconv -f UTF-8 -t UTF-16LE
    } >"$root/machine.reg"
    wine reg import "$(winpath "$root/machine.reg")" >/dev/null 2>&1 || fail "reg import $key"
done
printf 'C:\\nothing.txt\r\n' >"$root/x.pnts"
wine start /unix "$root/x.pnts" >/dev/null 2>&1 &
editor_shown() {
    editor=$(xdotool search --onlyvisible --name 'Task Editor :: x.pnts' 2>/dev/null | head -1 || true)
    [ -n "$editor" ]
}
wait_until 300 editor_shown || true
for key in .pnts .pntl pondrel.TaskScript pondrel.TaskList; do
    wine reg delete "HKLM\\Software\\Classes\\$key" /f >/dev/null 2>&1 || true
done
[ -n "$editor" ] || fail "opening x.pnts did not show pondrel's task script editor"
xdotool key --window "$editor" ctrl+F4
echo "opening x.pnts through the association shows the editor"
wineserver -w 2>/dev/null || true

wine msiexec /x "$(winpath "$msi")" /qn >"$root/uninstall.log" 2>&1 || fail "msiexec /x failed"
[ ! -e "$program_dir" ] || { find "$program_dir" >&2; fail "the program folder is still there"; }
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
for key in .pnts .pntl pondrel.TaskScript pondrel.TaskList; do
    ! wine reg query "$classes\\$key" >/dev/null 2>&1 || fail "$classes\\$key is still there"
done
! wine reg query 'HKCU\Software\pondrel' >/dev/null 2>&1 || fail "HKCU\\Software\\pondrel is still there"
echo "uninstalled: no file, entry or key left"
