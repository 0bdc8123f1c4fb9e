# Sourced by the Windows test scripts: one Wine prefix under the Windows build folder,
# made on first use (about 10 s) and reused.
#   PONDREL_WIN_OUT         the Windows build folder (scripts/windows.sh sets it)
#   PONDREL_WIN_PREFIX_DIR  the Qt prefix for Windows (its bin and plugins folders)

export WINEPREFIX=${WINEPREFIX:-$PONDREL_WIN_OUT/wineprefix} WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts, no menu entries written by Wine.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

ensure_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    wineboot -i >/dev/null 2>&1
    wineserver -w
}

# A Unix path as Wine's Z: drive sees it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Runs a batch file with cmd: Wine drops every QT_* variable of the Unix environment, so
# Qt's settings are made inside the batch file.
run_bat() { wine cmd /c "$(winpath "$1")" </dev/null; }

# The current user's AppData folder as a Unix path.
appdata_unix() {
    local value
    value=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v AppData 2>/dev/null \
        | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
    value=${value#C:}
    printf '%s/drive_c%s' "$WINEPREFIX" "${value//\\//}"
}
