// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once
// Inside the platform layer only: what uPlatform_common.cpp takes from the file of the
// system it is built for.

#include <QString>

namespace platform {

// The system's own default-handler open, which a test's OpenHandler stands in for.
bool openDefault(const QString& path, QString* why);

} // namespace platform
