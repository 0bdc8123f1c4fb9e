// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uUsage.h"

#include "app/uTranslations.h"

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

// The text asked for, or an empty one when the command line asks for neither.
QString usageOrVersion(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return QString();
    if (arguments.constFirst() == QLatin1String("--help"))
        return QCoreApplication::translate("usage", Usage);
    if (arguments.constFirst() == QLatin1String("--version"))
        return QStringLiteral("pondrel " PONDREL_VERSION "\n");
    return QString();
}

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
    const QString text = usageOrVersion(arguments);
    if (text.isEmpty())
        return false;
    show(text);
    return true;
}

bool PrintUsageOrVersion(const QStringList& arguments)
{
#ifdef Q_OS_WIN
    Q_UNUSED(arguments);
    return false;
#else
    if (usageOrVersion(arguments).isEmpty())
        return false;
    // A core application needs no display; it carries the user's language.
    int argc = 1;
    char name[] = "pondrel";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    InstallTranslations(app);
    return ShowUsageOrVersion(arguments);
#endif
}
