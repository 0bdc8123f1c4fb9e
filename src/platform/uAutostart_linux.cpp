// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uAutostart.h"

#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {
QString entryPath()
{
    // shellFolder() is the XDG configuration folder here.
    return shellFolder(QString()) + QStringLiteral("autostart/io.github.pondrel.Pondrel.desktop");
}

// The Exec key's quoting, then the escaping of every string value of a desktop entry.
QString execValue(const QString& program)
{
    QString quoted;
    bool plain = !program.isEmpty();
    for (const QChar c : program) {
        if (!(c.isLetterOrNumber() || QStringLiteral("/._+-,:@").contains(c)) || c.unicode() > 127)
            plain = false;
        if (QStringLiteral("\"`$\\").contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    if (!plain)
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("%%"));
}
} // namespace

bool autostartEnabled()
{
    const QString path = entryPath();
    if (!QFile::exists(path))
        return false;
    // An entry the user hid in the desktop's own settings does not start.
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.trimmed() == "Hidden=true")
            return false;
    }
    return true;
}

void setAutostart(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw EFileError(QCoreApplication::translate("EFileError", "Unable to delete file \"%1\"").arg(path));
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The desktop's start-up settings show the comment: in the language pondrel speaks.
    const QString comment
        = QCoreApplication::translate("platform", "Tray launcher that opens sets of files and folders");
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=pondrel\n"
                                        "Comment=%1\n"
                                        "Exec=%2\n"
                                        "Icon=pondrel\n"
                                        "Terminal=false\n")
                             .arg(comment, execValue(QCoreApplication::applicationFilePath()));
    textfile::writeBytes(path, text.toUtf8());
}

} // namespace platform
