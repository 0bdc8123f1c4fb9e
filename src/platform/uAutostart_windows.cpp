// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uAutostart.h"

#include "platform/uFileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace platform {

namespace {
const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString ValueName = QStringLiteral("pondrel");
} // namespace

bool autostartEnabled()
{
    // Only the value's presence counts: an entry that holds another path still reads as enabled.
    return QSettings(RunKey, QSettings::NativeFormat).contains(ValueName);
}

void setAutostart(bool enabled)
{
    QSettings run(RunKey, QSettings::NativeFormat);
    // The quotes keep a path with spaces in one piece when Windows parses the command line.
    if (enabled)
        run.setValue(ValueName,
            QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + QLatin1Char('"'));
    else
        run.remove(ValueName);
    // QSettings may delay writes and never throws, so sync first, then turn a bad status into the
    // exception.
    run.sync();
    if (run.status() != QSettings::NoError)
        throw EFileError(
            QCoreApplication::translate("EFileError", "Unable to write the registry key \"%1\"").arg(RunKey));
}

} // namespace platform
