// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"

#include "app/uDispatch.h"
#include "app/uMain.h"
#include "forms/uErrorReport.h"
#include "forms/uIcons.h"

#include <QPointer>

TPondrelApplication::TPondrelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("pondrel"));
    setApplicationVersion(QStringLiteral(PONDREL_VERSION));
    setDesktopFileName(QStringLiteral("io.github.pondrel.Pondrel"));
    // Closing a dialog must never end the application: only Exit does.
    setQuitOnLastWindowClosed(false);
}

bool TPondrelApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    errorreport::Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

int RunPondrel(TPondrelApplication& app, const QStringList& arguments)
{
    app.setWindowIcon(PondrelAppIcon());
    if (DispatchCommandLine(arguments))
        return 0;
    QPointer<TfrmMain> window = new TfrmMain;
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    app.exec();
    delete window;
    return 0;
}
