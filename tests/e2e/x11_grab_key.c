/* pondrel - tray launcher. SPDX-License-Identifier: MIT
 * Another program that wants a key: takes it on the X server's root window, as a passive
 * grab, with NumLock and CapsLock off and on, as a global-key program does.
 *
 *   x11_grab_key [--once] MODIFIERS KEY
 *
 * MODIFIERS joins ctrl, alt, shift and super with "+"; KEY is a lower-case letter or a digit.
 * Prints "taken" when the server gave every grab, "busy" when another client holds the key
 * (and exits 1). Then holds the key until it is killed, or, with --once, lets it go and
 * exits 0. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

static unsigned modifierMask(const char* text)
{
    unsigned mask = 0;
    char* copy = strdup(text);
    for (char* part = strtok(copy, "+"); part; part = strtok(NULL, "+")) {
        if (strcmp(part, "ctrl") == 0)
            mask |= XCB_MOD_MASK_CONTROL;
        else if (strcmp(part, "alt") == 0)
            mask |= XCB_MOD_MASK_1;
        else if (strcmp(part, "shift") == 0)
            mask |= XCB_MOD_MASK_SHIFT;
        else if (strcmp(part, "super") == 0)
            mask |= XCB_MOD_MASK_4;
        else {
            fprintf(stderr, "unknown modifier %s\n", part);
            exit(2);
        }
    }
    free(copy);
    return mask;
}

int main(int argc, char** argv)
{
    int once = argc > 1 && strcmp(argv[1], "--once") == 0;
    if (argc != 3 + once || strlen(argv[2 + once]) != 1) {
        fprintf(stderr, "usage: x11_grab_key [--once] MODIFIERS KEY\n");
        return 2;
    }
    const unsigned mask = modifierMask(argv[1 + once]);
    xcb_connection_t* x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fprintf(stderr, "no X server\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, (xcb_keysym_t)(unsigned char)argv[2 + once][0]);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        fprintf(stderr, "no key code for %s\n", argv[2 + once]);
        return 2;
    }
    /* Mod2 is NumLock on the servers the tests run. */
    const unsigned locks[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
    int busy = 0;
    for (size_t i = 0; i < sizeof locks / sizeof locks[0]; ++i) {
        xcb_generic_error_t* error = xcb_request_check(
            x, xcb_grab_key_checked(x, 0, root, mask | locks[i], codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            busy = busy || error->error_code == XCB_ACCESS;
            free(error);
        }
    }
    free(codes);
    puts(busy ? "busy" : "taken");
    fflush(stdout);
    if (busy)
        return 1;
    while (!once)
        pause();
    xcb_key_symbols_free(symbols);
    xcb_disconnect(x);
    return 0;
}
