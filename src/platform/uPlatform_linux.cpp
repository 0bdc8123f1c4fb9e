// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uFileStamp.h"
#include "platform/uPlatform.h"
#include "platform/uPlatform_p.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
bool statFollowingLinks(const QString& path, struct stat& info)
{
    // stat() would stop at an embedded NUL and test a shorter name.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}
} // namespace

bool fileExists(const QString& path)
{
    struct stat info;
    return statFollowingLinks(path, info) && !S_ISDIR(info.st_mode);
}

bool directoryExists(const QString& path)
{
    struct stat info;
    return statFollowingLinks(path, info) && S_ISDIR(info.st_mode);
}

QString shellFolder(const QString& /*valueName*/)
{
    // The XDG base directory rules: $XDG_CONFIG_HOME when set and absolute, else ~/.config.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        const QString home = qEnvironmentVariable("HOME", QDir::homePath());
        folder = home.isEmpty() ? QString() : home + QStringLiteral("/.config");
    }
    return folder + QLatin1Char('/');
}

namespace {
QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Why nothing can be made in the folder: missing parents are explained by the nearest
// folder that exists, where they could not be created.
QString folderFailureReason(const QString& folder)
{
    QString existing = folder;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    if (!QFileInfo(existing).isDir())
        return errorText(ENOTDIR);
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
        return errorText(errno);
    return existing == folder ? QString() : errorText(ENOENT);
}
} // namespace

TFileStamp fileStamp(const QString& path)
{
    struct stat info;
    if (!statFollowingLinks(path, info))
        return {};
    constexpr qint64 NsPerSecond = 1000000000;
    TFileStamp stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * NsPerSecond + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * NsPerSecond + info.st_ctim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    return stamp;
}

QString createFailureReason(const QString& path, const QString& fallback)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return fallback;
    const QFileInfo file(path);
    if (file.isDir())
        return errorText(EISDIR);
    const QString folderReason = folderFailureReason(file.absolutePath());
    if (!folderReason.isEmpty())
        return folderReason;
    if (file.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return errorText(errno);
    return fallback;
}

QStringList commandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

QString missingDisplayReason(const QStringList& arguments)
{
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        if (!qEnvironmentVariableIsEmpty(name))
            return QString();
    if (arguments.contains(QLatin1String("-platform")) || arguments.contains(QLatin1String("--platform")))
        return QString();
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

bool openDefault(const QString& path, QString* why)
{
    // A local-file URL of the absolute path: xdg-open gets it as one argument, no shell,
    // and a name beginning with '-' cannot be taken for an option.
    const QString absolute = QDir::current().absoluteFilePath(path);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
        return true;
    // Qt reports only that xdg-open could not be started, not what a handler did later.
    if (why)
        *why = QCoreApplication::translate("platform", "the desktop could not start a handler for it");
    return false;
}

} // namespace platform
