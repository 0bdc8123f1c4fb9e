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

// A long script of unopenable paths, or a path of thousands of characters, still gives a
// report that fits on the screen: the paths beyond the first few are counted, and a long
// one is shortened in the middle.
constexpr int ListedFailures = 10;
constexpr int ListedPathChars = 200;

// The paths of one run that were not opened. Only the lines a report lists are formatted,
// so that a script of many missing paths costs little more than their existence tests.
class TFailures final {
public:
    void addMissing(const QString& line)
    {
        if (m_listed.size() < ListedFailures)
            list(line, QCoreApplication::translate("RunTaskScript", "no such file or folder"));
        ++m_count;
    }

    void addNotOpened(const QString& line, const QString& why)
    {
        if (m_listed.size() < ListedFailures)
            list(line, why);
        ++m_count;
    }

    bool isEmpty() const { return m_count == 0; }

    // One message: how many of the script's paths were not opened, and which, and why.
    EFileError report(const QString& scriptPath, int paths) const
    {
        QString message = paths == 1
            ? QCoreApplication::translate("RunTaskScript", "Unable to open the path in \"%1\":").arg(scriptPath)
            : QCoreApplication::translate(
                "RunTaskScript", "Unable to open %n of the %1 paths in \"%2\":", nullptr, m_count)
                  .arg(paths)
                  .arg(scriptPath);
        for (const QString& failure : m_listed)
            message += QLatin1Char('\n') + failure;
        if (m_count > ListedFailures)
            message
                += QCoreApplication::translate("RunTaskScript", "\n(and %n more)", nullptr, m_count - ListedFailures);
        return EFileError(message);
    }

private:
    // A NUL would end the message there (it travels as a C string): it shows as the symbol
    // for one.
    void list(QString line, const QString& reason)
    {
        if (line.size() > ListedPathChars) {
            const qsizetype head = ListedPathChars / 2;
            line = line.left(head) + QChar(0x2026) + line.right(ListedPathChars - head - 1);
        }
        //: One line of the report: a path that did not open, and why.
        m_listed << QCoreApplication::translate("RunTaskScript", "\"%1\": %2")
                        .arg(line.replace(QChar(0), u'\u2400'), reason);
    }

    QStringList m_listed;
    int m_count = 0;
};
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
    TFailures failures;
    int paths = 0;
    for (const QString& line : lines) {
        if (deadline.hasExpired())
            break;
        if (IsScriptPathLine(line)) {
            ++paths;
            QString why;
            if (!platform::fileExists(line) && !platform::directoryExists(line))
                failures.addMissing(line);
            else if (!platform::openWithDefaultHandler(line, &why))
                failures.addNotOpened(line, why);
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    if (!failures.isEmpty())
        throw failures.report(scriptPath, paths);
}
