// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The parts of the platform layer that Qt gives alike on every system.
#include "platform/uFileStamp.h"
#include "platform/uPlatform.h"
#include "platform/uPlatform_p.h"

#include <QCoreApplication>
#include <QDateTime>

#include <QDir>

namespace platform {

namespace {
OpenHandler& openHandler()
{
    static OpenHandler handler;
    return handler;
}
} // namespace

bool createFolderPath(const QString& path)
{
    return QDir().mkpath(path);
}

QString absolutePath(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

QChar pathSeparator()
{
    return QDir::separator();
}

bool TFileStamp::operator==(const TFileStamp& other) const
{
    return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs
        && changedNs == other.changedNs && device == other.device && inode == other.inode;
}

// File systems keep times in steps from a few milliseconds to two seconds: a file changed
// within the last step could change again and keep its stamp.
bool isRecent(const TFileStamp& stamp)
{
    constexpr qint64 ClockStepNs = 2'000'000'000;
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    return nowNs - stamp.modifiedNs < ClockStepNs || nowNs - stamp.changedNs < ClockStepNs;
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
            *why = QCoreApplication::translate("platform", "the desktop could not start a handler for it");
        return opened;
    }
    return openDefault(path, why);
}

} // namespace platform
