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
[ -f "$program_dir/LICENSE.txt" ] || fail "no LICENSE.txt beside the program"
echo "installed: program, Start-menu entry and file types read back"

# Explorer names the types and the verb from the program's strings, in the user's display
# language: the values point at them, and the program has them in English, German and French.
value_of() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
for named in "pondrel.TaskScript|FriendlyTypeName|101" "pondrel.TaskList|FriendlyTypeName|102" \
             "pondrel.TaskScript\\shell\\run|MUIVerb|103"; do
    IFS='|' read -r key name id <<<"$named"
    got=$(value_of "$classes\\$key" "$name")
    [ "$got" = "@${exe_win},-$id" ] || fail "$key $name: got [$got], expected [@${exe_win},-$id]"
done
x86_64-w64-mingw32-windres -i "$program_dir/pondrel.exe" -O rc >"$root/resources.rc" ||
    fail "windres cannot read pondrel.exe's resources"
python3 - "$root/resources.rc" <<'PY' || fail "pondrel.exe's file-type strings"
import re, sys
# windres writes each string table under its LANGUAGE line, non-ASCII as octal escapes.
tables, language = {}, None
for line in open(sys.argv[1], encoding="latin-1"):
    if m := re.match(r"LANGUAGE (\d+), (\d+)", line):
        language = (int(m[1]), int(m[2]))
    elif m := re.match(r'\s*(\d+), L?"(.*)"$', line.rstrip()):
        tables.setdefault(language, {})[int(m[1])] = m[2].encode("latin-1").decode("unicode_escape")
expected = {
    (9, 1): {101: "pondrel task script", 102: "pondrel task list", 103: "Run task"},
    (7, 0): {101: "pondrel-Aufgabenskript", 102: "pondrel-Aufgabenliste", 103: "Aufgabe ausführen"},
    (12, 0): {101: "Script de tâche pondrel", 102: "Liste de tâches pondrel", 103: "Exécuter la tâche"},
}
for language, strings in expected.items():
    got = {k: v for k, v in tables.get(language, {}).items() if k in strings}
    if got != strings:
        sys.exit(f"language {language}: {got} instead of {strings}")
PY
echo "file-type names and the Run task verb: in English, German and French"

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
