// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uHotkeys.h"

namespace platform {

// Not written yet.
std::unique_ptr<THotkeys> THotkeys::create(QObject* /*parent*/)
{
    return nullptr;
}

} // namespace platform
