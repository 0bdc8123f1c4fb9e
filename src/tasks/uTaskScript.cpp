// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "tasks/uTaskScript.h"

#include "platform/uPlatform.h"
#include "platform/uTextFile.h"

#include <QCoreApplication>
#include <QStringView>

namespace {
QStringView trimmedControl(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.sliced(first, last - first);
}
} // namespace

bool IsScriptPathLine(const QString& line)
{
    const QStringView trimmed = trimmedControl(line);
    return !trimmed.isEmpty() && !trimmed.contains(u"//") && !trimmed.startsWith(u'@');
}

void RunTaskScript(const QString& scriptPath)
{
    RunTaskScript(scriptPath, QDeadlineTimer(QDeadlineTimer::Forever));
}

void RunTaskScript(const QString& scriptPath, const QDeadlineTimer& deadline)
{
    if (!platform::fileExists(scriptPath))
        return;
    // Our own copy of the lines: the file may change while nested commands run.
    const QStringList lines = textfile::readLines(scriptPath);
    for (const QString& line : lines) {
        if (deadline.hasExpired())
            return;
        if (IsScriptPathLine(line) && (platform::fileExists(line) || platform::directoryExists(line)))
            platform::openWithDefaultHandler(line);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}
