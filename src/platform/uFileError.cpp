// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uFileError.h"

EFileError::EFileError(const QString& message)
    : EPondrelError(message)
{
}

EFileError EFileError::openFailed(const QString& fileName, const QString& reason)
{
    return EFileError(QStringLiteral("Unable to open file \"%1\": %2").arg(fileName, reason));
}

EFileError EFileError::createFailed(const QString& fileName, const QString& reason)
{
    return EFileError(QStringLiteral("Unable to create file \"%1\": %2").arg(fileName, reason));
}
