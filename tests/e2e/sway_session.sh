# A headless sway for the tests that run on it, sourced after unprivileged.sh and wait.sh.

# start_sway <configuration>: sway on a headless output with that configuration, logging to
# $root/sway.log and ending with the test (pids); returns once its IPC socket and Wayland
# display are there, with SWAYSOCK, WAYLAND_DISPLAY and QT_QPA_PLATFORM set for them.
start_sway() {
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$1" >"$root/sway.log" 2>&1 &
    pids+=($!)
    wait_until 100 sway_up || fail "sway did not start"
    export SWAYSOCK WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland
}

sway_up() {
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
    display=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -1 || true)
    [ -n "$SWAYSOCK" ] && [ -n "$display" ]
}
