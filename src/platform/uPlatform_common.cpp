// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The parts of the platform layer that Qt gives alike on every system.
#include "platform/uPlatform.h"

#include <QDir>
#include <QFile>

namespace platform {

namespace {
OpenHandler& openHandler()
{
    static OpenHandler handler;
    return handler;
}
} // namespace

bool openDefault(const QString& path, QString* why); // per system

bool createFolderPath(const QString& path)
{
    return QDir().mkpath(path);
}

bool deleteFile(const QString& path)
{
    return QFile::remove(path);
}

QChar pathSeparator()
{
    return QDir::separator();
}

void setOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}

bool openWithDefaultHandler(const QString& path, QString* why)
{
    // A copy, so a handler that replaces itself (or is replaced by a nested call) is not
    // destroyed while it runs.
    if (const OpenHandler handler = openHandler()) {
        const bool opened = handler(path);
        if (!opened && why)
            *why = QStringLiteral("the desktop could not start a handler for it");
        return opened;
    }
    return openDefault(path, why);
}

} // namespace platform
