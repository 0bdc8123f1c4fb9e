// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uUsage.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <QMessageBox>
#else
#include <cstdio>
#endif

namespace {
//: Keep the command lines as they are and the descriptions in one column.
const char* const Usage = QT_TRANSLATE_NOOP("usage",
    "Usage:\n"
    "  pondrel                     sit in the tray\n"
    "  pondrel SCRIPT.pnts         edit the task script\n"
    "  pondrel SCRIPT.pnts run     run the task script (any further argument)\n"
    "  pondrel LIST.pntl           edit the task list; OK makes it the current task list\n"
    "  pondrel --help              show this text\n"
    "  pondrel --version           show the version\n");

void show(const QString& text)
{
#ifdef Q_OS_WIN
    QMessageBox::information(nullptr, QStringLiteral("pondrel"), text);
#else
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
#endif
}
} // namespace

bool ShowUsageOrVersion(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return false;
    if (arguments.constFirst() == QLatin1String("--help")) {
        show(QCoreApplication::translate("usage", Usage));
        return true;
    }
    if (arguments.constFirst() == QLatin1String("--version")) {
        show(QStringLiteral("pondrel ") + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return true;
    }
    return false;
}
