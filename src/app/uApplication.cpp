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
#include "platform/uPlatform.h"
#include "platform/uSingleInstance.h"

#include <QAccessibleWidget>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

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
void sayNoDisplay(const QString& reason)
{
    const QString line = QStringLiteral("pondrel: no display to show the tray or an editor on: %1\n").arg(reason);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Qt's messages while the application object is being made.
struct THeldMessage {
    QtMsgType type;
    std::string category, file, function;
    int line;
    QString text;
};
QtMessageHandler g_passOn = nullptr;
std::mutex g_heldLock; // Qt may log from a thread of its own while it starts
std::vector<THeldMessage> g_held;

// ": " and what the platform plugins said so far, on one line; empty if they said nothing.
// (The Wayland plugin says why it failed without a category.)
QString heldPlatformWarnings()
{
    const auto fromPlatform = [](const THeldMessage& m) {
        return (m.type == QtWarningMsg || m.type == QtCriticalMsg)
            && (m.category.empty() || m.category == "default" || m.category.rfind("qt.qpa", 0) == 0);
    };
    QStringList texts;
    const std::lock_guard<std::mutex> lock(g_heldLock);
    for (const THeldMessage& m : g_held)
        if (fromPlatform(m))
            texts << m.text.simplified();
    return texts.isEmpty() ? QString() : QStringLiteral(": ") + texts.join(QLatin1String("; "));
}

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        const auto copy = [](const char* s) { return std::string(s ? s : ""); };
        const std::lock_guard<std::mutex> lock(g_heldLock);
        g_held.push_back(
            { type, copy(context.category), copy(context.file), copy(context.function), context.line, text });
        return;
    }
    // The platform could not start; Qt would abort after several lines of its own. Its
    // platform plugin's own warning says why (no server there, a library missing, ...).
    QString where;
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        if (!qEnvironmentVariableIsEmpty(name))
            where += QStringLiteral(" %1=%2").arg(QLatin1String(name), qEnvironmentVariable(name));
    sayNoDisplay(QStringLiteral("could not start on it (%1)%2").arg(where.trimmed(), heldPlatformWarnings()));
    std::_Exit(1);
}
} // namespace

std::optional<int> AnswerWithoutDisplay(const QStringList& arguments)
{
    if (PrintUsageOrVersion(arguments))
        return 0;
    const QString missing = platform::missingDisplayReason(arguments);
    if (missing.isEmpty())
        return std::nullopt;
    sayNoDisplay(missing);
    return 1;
}

TDisplayGuard::TDisplayGuard()
{
    g_passOn = qInstallMessageHandler(holdStartMessage);
}

TDisplayGuard::~TDisplayGuard()
{
    qInstallMessageHandler(g_passOn);
    std::vector<THeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(g_heldLock);
        held.swap(g_held);
    }
    for (const THeldMessage& m : held) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
        if (g_passOn)
            g_passOn(m.type, context, m.text);
    }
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

namespace {
// A plain QWidget is a "filler" to screen readers; the stand-in for the tray icon is a
// window of its own.
QAccessibleInterface* StandInAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TfrmMain") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// The windows' plain panels only group a row of controls; Qt would show them to screen
// readers as frames, the role of a top-level window.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("QFrame") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}
} // namespace

void InstallAccessibleRoles()
{
    QAccessible::installFactory(StandInAccessible);
    QAccessible::installFactory(PanelAccessible);
}

int RunPondrel(TPondrelApplication& app, const QStringList& arguments)
{
    InstallAccessibleRoles();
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
