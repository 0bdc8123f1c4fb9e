// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uFileError.h"

#include <QCoreApplication>

// Builds file errors as values, each with its translated text complete before the constructor
// passes it to the base.
EFileError::EFileError(const QString& message)
    : EPondrelError(message)
{
}

EFileError EFileError::openFailed(const QString& fileName, const QString& reason)
{
    // One arg() call fills both places in a single pass, so a "%2" inside fileName stays literal.
    return EFileError(
        QCoreApplication::translate("EFileError", "Unable to open file \"%1\": %2").arg(fileName, reason));
}

EFileError EFileError::createFailed(const QString& fileName, const QString& reason)
{
    return EFileError(
        QCoreApplication::translate("EFileError", "Unable to create file \"%1\": %2").arg(fileName, reason));
}
