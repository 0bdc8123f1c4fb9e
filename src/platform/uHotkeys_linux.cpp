// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Linux: the mechanism of the session pondrel runs in. On X11 every desktop takes a grab;
// on Wayland a program cannot take keys itself and asks the compositor or the desktop.
#include "platform/uHotkeys_p.h"

namespace platform {

std::unique_ptr<THotkeys> THotkeys::create(QObject* parent)
{
    for (auto make : { createX11Hotkeys, createSwayHotkeys, createKdeHotkeys, createGnomeHotkeys }) {
        if (std::unique_ptr<THotkeys> hotkeys = make(parent))
            return hotkeys;
    }
    return nullptr;
}

} // namespace platform
