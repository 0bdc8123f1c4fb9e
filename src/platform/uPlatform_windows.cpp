// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: the Qt face of the Win32 calls in win32/uWin32.cpp, which take UTF-8.
#include "platform/uPlatform.h"
#include "platform/win32/uWin32.h"

#include <string>

namespace platform {

namespace {
std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
} // namespace

bool openDefault(const QString& path, QString* why); // declared for uPlatform_common.cpp

bool fileExists(const QString& path)
{
    return win32::fileExists(utf8(path));
}

bool directoryExists(const QString& path)
{
    return win32::directoryExists(utf8(path));
}

QString shellFolder(const QString& valueName)
{
    return QString::fromStdString(win32::shellFolder(utf8(valueName)));
}

QStringList commandLineArguments(int /*argc*/, char** /*argv*/)
{
    // argv is in the ANSI code page; the UTF-16 command line holds every name whole.
    QStringList arguments;
    for (const std::string& argument : win32::commandLineArguments())
        arguments.append(QString::fromStdString(argument));
    return arguments;
}

bool openDefault(const QString& path, QString* why)
{
    // The path goes to the shell as it is: a relative one is taken from the current folder.
    std::string reason;
    if (win32::shellOpen(utf8(path), &reason))
        return true;
    if (why)
        *why = QString::fromStdString(reason);
    return false;
}

} // namespace platform
