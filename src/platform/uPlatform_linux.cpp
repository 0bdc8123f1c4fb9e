// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uPlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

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

QStringList commandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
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
        *why = QStringLiteral("the desktop could not start a handler for it");
    return false;
}

} // namespace platform
