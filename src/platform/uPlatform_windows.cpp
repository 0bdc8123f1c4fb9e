// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: the Qt face of the Win32 calls in win32/uWin32.cpp, which take UTF-8.
#include "platform/uFileStamp.h"
#include "platform/uPlatform.h"
#include "platform/uPlatform_p.h"
#include "platform/win32/uWin32.h"

#include <QCoreApplication>

#include <string>

namespace platform {

namespace {
std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
} // namespace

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

QString missingDisplayReason(const QStringList& /*arguments*/)
{
    return QString();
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

TFileStamp fileStamp(const QString& path)
{
    win32::TFileTimes times;
    if (!win32::fileTimes(utf8(path), times))
        return {};
    // 100 ns steps from 1601 to nanoseconds from 1970.
    constexpr qint64 EpochSteps = 116444736000000000LL;
    TFileStamp stamp;
    stamp.exists = true;
    stamp.size = times.size;
    stamp.modifiedNs = (times.written - EpochSteps) * 100;
    // A file put in place of another has a creation time of its own.
    stamp.changedNs = (times.created - EpochSteps) * 100;
    return stamp;
}

// Qt's own texts name the file a second time; these are the system's words for the same.
QString createFailureReason(const QString& path, const QString& fallback)
{
    win32::TFileTimes times;
    if (win32::directoryExists(utf8(path)) || (win32::fileTimes(utf8(path), times) && times.readOnly))
        return QCoreApplication::translate("platform", "Access is denied.");
    const qsizetype cut = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (cut > 0 && !win32::directoryExists(utf8(path.left(cut))))
        return QCoreApplication::translate("platform", "The system cannot find the path specified.");
    return fallback;
}

} // namespace platform
