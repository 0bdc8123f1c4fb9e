/* pondrel - tray launcher. SPDX-License-Identifier: MIT */
/* Real pointer and keyboard input on KWin through its fake-input Wayland protocol, the way
 * an input device would send it (KWin offers the protocol to any client when it runs with
 * KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
 *   fake_input click left|right X Y   moves the pointer to X,Y (screen pixels) and clicks
 *   fake_input move X Y               moves the pointer only
 *   fake_input key CODE...            presses the evdev key codes in order and releases them in
 *                                     reverse: "key 1" is Escape, "key 29 56 50" Ctrl+Alt+M
 *   fake_input hold MS CODE...        the same, holding the keys down for MS milliseconds
 * Exits 0 once KWin has received every event, 1 on an error, 2 on wrong arguments. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#define BTN_LEFT 0x110
#define BTN_RIGHT 0x111
#define MAX_KEYS 8
#define PRESSED 1
#define RELEASED 0

static struct org_kde_kwin_fake_input* fake_input;
static uint32_t fake_input_version;

static void global_added(
    void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        fake_input_version = version < 4 ? version : 4;
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fake_input_version);
    }
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = { global_added, global_removed };

static int usage(void)
{
    fprintf(stderr, "usage: fake_input click left|right X Y | move X Y | key CODE... | hold MS CODE...\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const char* command = argv[1];
    uint32_t button = 0;
    int x = 0, y = 0, hold_ms = 0;
    uint32_t keys[MAX_KEYS];
    int key_count = 0;
    if (strcmp(command, "click") == 0 && argc == 5) {
        if (strcmp(argv[2], "left") == 0)
            button = BTN_LEFT;
        else if (strcmp(argv[2], "right") == 0)
            button = BTN_RIGHT;
        else
            return usage();
        x = atoi(argv[3]);
        y = atoi(argv[4]);
    } else if (strcmp(command, "move") == 0 && argc == 4) {
        x = atoi(argv[2]);
        y = atoi(argv[3]);
    } else if ((strcmp(command, "key") == 0 && argc >= 3) || (strcmp(command, "hold") == 0 && argc >= 4)) {
        int first = 2;
        if (strcmp(command, "hold") == 0)
            hold_ms = atoi(argv[first++]);
        if (argc - first > MAX_KEYS)
            return usage();
        for (int i = first; i < argc; i++) {
            int code = atoi(argv[i]);
            if (code <= 0)
                return usage();
            keys[key_count++] = (uint32_t)code;
        }
    } else {
        return usage();
    }

    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_input: the compositor offers no org_kde_kwin_fake_input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "pondrel tests", "end-to-end test input");
    if (key_count) {
        if (fake_input_version < 4) {
            fprintf(stderr, "fake_input: the compositor's fake input has no keyboard\n");
            return 1;
        }
        /* Modifiers first and last, each event in a round trip of its own, as a keyboard
         * sends them. */
        for (int i = 0; i < key_count; i++) {
            org_kde_kwin_fake_input_keyboard_key(fake_input, keys[i], PRESSED);
            wl_display_roundtrip(display);
        }
        if (hold_ms > 0)
            usleep((useconds_t)hold_ms * 1000);
        for (int i = key_count - 1; i >= 0; i--) {
            org_kde_kwin_fake_input_keyboard_key(fake_input, keys[i], RELEASED);
            if (i > 0)
                wl_display_roundtrip(display);
        }
    } else {
        if (fake_input_version < 3) {
            fprintf(stderr, "fake_input: the compositor's fake input has no absolute motion\n");
            return 1;
        }
        /* A move within the target first: a pointer that stays where it is sends no motion,
         * and after a menu closed the window below has no pointer focus until one comes. */
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(x + 1), wl_fixed_from_int(y + 1));
        wl_display_roundtrip(display);
        usleep(50000);
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(x), wl_fixed_from_int(y));
        if (button) {
            /* Each event in a round trip of its own, as separate device events arrive. */
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(fake_input, button, PRESSED);
            wl_display_roundtrip(display);
            usleep(100000);
            org_kde_kwin_fake_input_button(fake_input, button, RELEASED);
        }
    }
    int rc = wl_display_roundtrip(display) < 0 ? 1 : 0;
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return rc;
}
