// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// A bound that only catches a hang, in milliseconds: generous, and stretched by
// PONDREL_TIME_SCALE for the slower sanitizer build. How fast something is belongs in a
// benchmark.
inline int hangBoundMs(int ms)
{
    const int scale = qEnvironmentVariableIntValue("PONDREL_TIME_SCALE");
    return ms * (scale > 0 ? scale : 1);
}
