// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"

#include "app/uDispatch.h"
#include "app/uMain.h"
#include "app/uTranslations.h"
#include "app/uUsage.h"
#include "config/uConfig.h"
#include "forms/uErrorReport.h"
#include "forms/uIcons.h"
#include "platform/uEndSignals.h"
#include "platform/uSingleInstance.h"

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

namespace {
// A second start asked for the tray: the task list editor comes up, or whatever dialog
// is open already comes to the front.
void bringForward(TfrmMain* window)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    window->actApplicationEditorExecute();
}
} // namespace

int RunPondrel(TPondrelApplication& app, const QStringList& arguments)
{
    InstallTranslations(app);
    app.setWindowIcon(PondrelAppIcon());
    if (ShowUsageOrVersion(arguments) || DispatchCommandLine(arguments))
        return 0;
    // Caught from here on; one that comes during the start script waits for the event loop.
    platform::TEndSignals endSignals;
    platform::TSingleInstance instance(config::ConfigFolder());
    if (!instance.claim())
        return 0;
    // The tray window lives as long as the event loop runs; once closed it ends the loop.
    TfrmMain window;
    QObject::connect(&window, &TfrmMain::closed, &app, &QCoreApplication::quit);
    // Queued: the second start's call is answered before a dialog's own loop runs.
    QObject::connect(
        &instance, &platform::TSingleInstance::activationRequested, &window, [&window] { bringForward(&window); },
        Qt::QueuedConnection);
    const auto endSession = [&window] { window.EndSession(); };
    QObject::connect(&endSignals, &platform::TEndSignals::received, &window, endSession);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, endSession);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, endSession);
    instance.listen();
    endSignals.listen();
    app.exec();
    return 0;
}
