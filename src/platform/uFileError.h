// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "platform/uError.h"

// The file layer's error: a file that exists but cannot be opened, created or written.
class EFileError : public EPondrelError {
public:
    explicit EFileError(const QString& message);

    // "Unable to open file "<name>": <reason>"
    static EFileError openFailed(const QString& fileName, const QString& reason);
    // "Unable to create file "<name>": <reason>"
    static EFileError createFailed(const QString& fileName, const QString& reason);
};
