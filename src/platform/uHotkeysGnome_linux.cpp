// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uHotkeys_p.h"

namespace platform {

// Not written yet.
std::unique_ptr<THotkeys> createGnomeHotkeys(QObject* /*parent*/)
{
    return nullptr;
}

} // namespace platform
