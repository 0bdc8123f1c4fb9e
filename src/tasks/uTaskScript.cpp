// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "tasks/uTaskScript.h"

#include "platform/uFileError.h"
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

// A long script of unopenable paths still gives a report that fits on the screen.
constexpr int ListedFailures = 10;

EFileError openFailures(const QString& scriptPath, const QStringList& failures, int attempts)
{
    QString message
        = QCoreApplication::translate("RunTaskScript", "Unable to open %1 of %n paths of \"%2\":", nullptr, attempts)
              .arg(failures.size())
              .arg(scriptPath);
    for (const QString& failure : failures.mid(0, ListedFailures))
        message += QLatin1Char('\n') + failure;
    if (failures.size() > ListedFailures)
        message += QCoreApplication::translate(
            "RunTaskScript", "\n(and %n more)", nullptr, int(failures.size() - ListedFailures));
    return EFileError(message);
}
} // namespace

bool IsScriptPathLine(const QString& line)
{
    const QStringView trimmed = trimmedControl(line);
    return !trimmed.isEmpty() && !trimmed.contains(u"//") && !trimmed.startsWith(u'@');
}

void RunTaskScript(QString scriptPath, QDeadlineTimer deadline)
{
    if (!platform::fileExists(scriptPath))
        return;
    const QStringList lines = textfile::readLines(scriptPath);
    QStringList failures;
    int attempts = 0;
    for (const QString& line : lines) {
        if (deadline.hasExpired())
            break;
        if (IsScriptPathLine(line) && (platform::fileExists(line) || platform::directoryExists(line))) {
            ++attempts;
            QString why;
            if (!platform::openWithDefaultHandler(line, &why))
                //: One line of the report: a path that did not open, and why.
                failures << QCoreApplication::translate("RunTaskScript", "\"%1\": %2").arg(line, why);
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    if (!failures.isEmpty())
        throw openFailures(scriptPath, failures, attempts);
}
