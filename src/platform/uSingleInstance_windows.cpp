// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: the lock file, which the system releases when its process dies.
#include "platform/uSingleInstance.h"

namespace platform {

bool TSingleInstance::claim()
{
    return claimWithLockFile();
}

} // namespace platform
