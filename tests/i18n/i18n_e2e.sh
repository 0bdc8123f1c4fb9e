#!/usr/bin/env bash
# The real program in the user's language: run inside desktop.sh.
#   i18n_e2e.sh <pondrel binary>
set -euo pipefail
bin=$(realpath "$1")
root=$PONDREL_TEST_ROOT
. "$(dirname "$0")/../e2e/wait.sh"

# in_language <LANG> <LANGUAGE> command...: the system's languages as a desktop sets them
# (LC_ALL as the caller has it).
in_language() {
    local lang=$1 languages=$2
    shift 2
    env -u LC_MESSAGES LANG="$lang" LANGUAGE="$languages" "$@"
}

# check_help <first line> NAME=VALUE...: --help in the environment the assignments make.
check_help() {
    local first=$1 out
    shift
    out=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" timeout 20 "$bin" --help) || fail "--help under $*: exit code $?"
    [ "$(head -1 <<<"$out")" = "$first" ] || fail "--help under $* begins: $(head -1 <<<"$out")"
}
check_help "Aufruf:" LANG=de_DE.UTF-8
check_help $'Utilisation\xc2\xa0:' LANG=fr_FR.UTF-8
check_help "Usage:" LANG=de_DE.UTF-8 LANGUAGE=en:de
check_help $'Utilisation\xc2\xa0:' LANG=es_ES.UTF-8 LANGUAGE=es:fr
check_help "Usage:" LANG=C.UTF-8
# gettext's rule: "C" or "POSIX" as the locale of messages means English, whatever LANGUAGE
# lists; the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides.
check_help "Usage:" LANG=de_DE.UTF-8 LANGUAGE=de LC_ALL=C
check_help "Usage:" LANG=fr_FR.UTF-8 LANGUAGE=fr LC_MESSAGES=POSIX
check_help "Usage:" LANG=C LANGUAGE=de
check_help "Aufruf:" LANG=C LANGUAGE=de LC_MESSAGES=de_DE.UTF-8
check_help "Aufruf:" LANG=C.UTF-8 LANGUAGE=de

# The file handler's windows on a German desktop: their captions in German, and in English
# under LC_ALL=C.
printf 'Daily|%s||||\r\n' "$root/daily.pnts" > "$root/tasks.pntl"
echo "$root/daily.txt" > "$root/daily.pnts"
for start in "tasks.pntl|^pondrel-Aufgabenlisten-Editor$|" "daily.pnts|^pondrel :: Aufgaben-Editor :: daily.pnts$|" \
             "tasks.pntl|^pondrel Task List Editor$|C"; do
    IFS='|' read -r file caption all <<<"$start"
    LC_ALL=$all in_language de_DE.UTF-8 de "$bin" "$root/$file" >"$root/start.out" 2>&1 &
    app=$!
    timeout 20 xdotool search --sync --onlyvisible --name "$caption" >/dev/null ||
        fail "no window \"$caption\" for $file: $(xdotool search --onlyvisible --name pondrel getwindowname %@ 2>/dev/null)"
    kill "$app"
    wait_gone "$app" || fail "pondrel did not end"
    wait "$app" 2>/dev/null || true
done
echo "PASS"
