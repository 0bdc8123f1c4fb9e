#!/usr/bin/env bash
# The real program in the user's language: run inside desktop.sh.
#   i18n_e2e.sh <pondrel binary>
set -euo pipefail
bin=$(realpath "$1")
root=$PONDREL_TEST_ROOT
. "$(dirname "$0")/../e2e/wait.sh"

# in_language <LANG> <LANGUAGE> command...: the system's languages as a desktop sets them.
in_language() {
    local lang=$1 languages=$2
    shift 2
    env -u LC_ALL -u LC_MESSAGES LANG="$lang" LANGUAGE="$languages" "$@"
}

check_help() {
    local lang=$1 languages=$2 first=$3 out
    out=$(in_language "$lang" "$languages" timeout 20 "$bin" --help) || fail "--help under $lang/$languages: exit code $?"
    [ "$(head -1 <<<"$out")" = "$first" ] || fail "--help under $lang/$languages begins: $(head -1 <<<"$out")"
}
check_help de_DE.UTF-8 "" "Aufruf:"
check_help fr_FR.UTF-8 "" $'Utilisation\xc2\xa0:'
check_help de_DE.UTF-8 "en:de" "Usage:"
check_help es_ES.UTF-8 "es:fr" $'Utilisation\xc2\xa0:'
check_help C.UTF-8 "" "Usage:"

# The file handler's windows, with their captions in German.
printf 'Daily|%s||||\r\n' "$root/daily.pnts" > "$root/tasks.pntl"
echo "$root/daily.txt" > "$root/daily.pnts"
for start in "tasks.pntl|^pondrel-Aufgabenlisten-Editor$" "daily.pnts|^pondrel :: Aufgaben-Editor :: daily.pnts$"; do
    file=${start%%|*} caption=${start#*|}
    in_language de_DE.UTF-8 "" "$bin" "$root/$file" >"$root/start.out" 2>&1 &
    app=$!
    timeout 20 xdotool search --sync --onlyvisible --name "$caption" >/dev/null ||
        fail "no window \"$caption\" for $file: $(xdotool search --onlyvisible --name pondrel getwindowname %@ 2>/dev/null)"
    kill "$app"
    wait_gone "$app" || fail "pondrel did not end"
    wait "$app" 2>/dev/null || true
done
echo "PASS"
