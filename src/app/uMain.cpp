// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uMain.h"
#include "app/uLaunchMenu.h"

#include "app/uTrayIcon.h"
#include "app/uTrayKeys.h"

// uic names setupUi's parameter after the form, and so after the global below.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#elif defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4459)
#endif
#include "ui_uMain.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif

#include "config/uConfig.h"
#include "forms/uAsk.h"
#include "forms/uDLGListEditor.h"
#include "forms/uDLGSettings.h"
#include "forms/uErrorReport.h"
#include "forms/uFileNameEdit.h"
#include "forms/uFormFrame.h"
#include "forms/uIcons.h"
#include "forms/uModalResult.h"
#include "platform/uAutostart.h"
#include "platform/uPlatform.h"
#include "tasks/uTaskList.h"
#include "tasks/uTaskScript.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

TfrmMain* frmMain = nullptr;

namespace {
const char* const TrayHint = QT_TRANSLATE_NOOP("TfrmMain", "R.Click for menu, Double Click for Editor");
const char* const ExitAnywayQuestion = QT_TRANSLATE_NOOP("TfrmMain", "The settings could not be saved. Exit anyway?");
} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_ui(std::make_unique<Ui::frmMain>())
{
    m_ui->setupUi(this);
    frmMain = this;
    buildMenu();

    m_tray = new TTrayIcon(m_popMain, tr(TrayHint), TrayWaitMs, this);
    connect(m_tray, &TTrayIcon::editorRequested, m_ui->actApplicationEditor, &QAction::trigger);
    connect(m_tray, &TTrayIcon::standInWanted, this, &TfrmMain::showFallbackWindow);

    FormCreate();
    // After the icon: binding keys may ask the desktop, which is no reason to keep the
    // tray waiting.
    QTimer::singleShot(0, this, &TfrmMain::bindTaskKeys);
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

QSystemTrayIcon* TfrmMain::sysTray() const
{
    return m_tray->icon();
}

void TfrmMain::buildMenu()
{
    connect(m_ui->actApplicationEditor, &QAction::triggered, this, &TfrmMain::actApplicationEditorExecute);
    connect(m_ui->actApplicationSettings, &QAction::triggered, this, &TfrmMain::actApplicationSettingsExecute);
    connect(m_ui->actApplicationExit, &QAction::triggered, this, &TfrmMain::actApplicationExitExecute);

    m_popMain = new QMenu(this);
    m_popMain->setObjectName(QStringLiteral("popMain"));
    m_mnuLaunch = m_popMain->addAction(tr("Launch"));
    m_mnuLaunch->setObjectName(QStringLiteral("mnuLaunch"));
    m_mnuLaunch->setEnabled(false);
    m_launchMenu = new TLaunchMenu(m_popMain, m_mnuLaunch, [this](QString path) { mnuLaunchItemClick(path); });
    m_popMain->addSeparator()->setObjectName(QStringLiteral("Separator1"));
    m_popMain->addAction(m_ui->actApplicationEditor);
    m_popMain->addAction(m_ui->actApplicationSettings);
    m_popMain->addSeparator()->setObjectName(QStringLiteral("Separator2"));
    m_popMain->addAction(m_ui->actApplicationExit);
    connect(m_popMain, &QMenu::aboutToShow, this, &TfrmMain::popMainPopup);

    // The stand-in window's keys: the menu key and Shift+F10 open the menu that a right
    // click opens; the commands' own shortcuts work there too. Inert while it is hidden.
    auto* showMenu = new QAction(this);
    showMenu->setObjectName(QStringLiteral("actShowMenu"));
    showMenu->setShortcuts({ QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10) });
    connect(showMenu, &QAction::triggered, this, [this] { m_popMain->popup(mapToGlobal(rect().center())); });
    addActions({ showMenu, m_ui->actApplicationEditor, m_ui->actApplicationSettings });
}

// Looking pictures up in the icon theme can take long on a desktop without a theme cache,
// so it waits until the menu is first opened rather than delaying the icon in the tray.
void TfrmMain::loadMenuIcons()
{
    if (std::exchange(m_menuIconsLoaded, true))
        return;
    m_ui->actApplicationEditor->setIcon(ThemedIcon(QStringLiteral("accessories-text-editor")));
    m_ui->actApplicationExit->setIcon(ThemedIcon(QStringLiteral("application-exit")));
    m_ui->actApplicationSettings->setIcon(ThemedIcon(QStringLiteral("preferences-system")));
    m_mnuLaunch->setIcon(ThemedIcon(QStringLiteral("system-run")));
    m_launchMenu->setEntryIcon(ThemedIcon(QStringLiteral("media-playback-start")));
}

QMenu* TfrmMain::launchMenu() const
{
    return m_launchMenu->menu();
}

void TfrmMain::FormCreate()
{
    const QString configFolder = config::ConfigFolder();
    config::CreateConfigFolder(configFolder);
    ConfigFileName = config::ConfigFileName(configFolder);
    hide();
    // A configuration or start script that cannot be read is reported; the tray stays.
    errorreport::Guarded([this] {
        config::TSettings settings(ConfigFileName);
        CurrentListFile = settings.value(config::CurrentList);
        const QString startScript = settings.value(config::OnAppStart);
        if (!startScript.isEmpty())
            RunTaskScript(startScript);
    });
}

void TfrmMain::bindTaskKeys()
{
    if (m_ended)
        return;
    m_keys = new TTrayKeys(
        ConfigFileName, [this](const QString& path) { mnuLaunchItemClick(path); }, this);
    connect(m_keys, &TTrayKeys::problem, this, &TfrmMain::showKeyProblem);
    m_keys->reload();
}

// Said once in the tray's own way, not as a dialog that would come back with every change,
// and in the session's log (standard error), where a balloon that went unseen can be read.
void TfrmMain::showKeyProblem(const QString& text)
{
    if (QSystemTrayIcon* icon = sysTray())
        icon->showMessage(QStringLiteral("pondrel"), text, QSystemTrayIcon::Warning);
    qWarning("pondrel: %s", qUtf8Printable(text));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMain::FormShow()
{
    // Only the stand-in for a missing tray may stay on the screen.
    if (!m_fallbackShown)
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmMain::popMainPopup()
{
    loadMenuIcons();
    m_launchMenu->followPresentation(m_tray->gnomeShellHost());
    // A failed read leaves the handler, and "Launch" as it was.
    if (errorreport::Guarded([this] { refreshLaunchMenu(); }))
        m_mnuLaunch->setEnabled(m_launchMenu->count() > 0);
}

// The configuration and the task list are read again only when they changed on disk, so
// that opening the menu costs next to nothing while both stay as they are.
void TfrmMain::refreshLaunchMenu()
{
    CurrentListFile = m_currentListCache.get(ConfigFileName,
        [](const QString& configFile) { return config::TSettings(configFile).value(config::CurrentList); });
    if (!platform::fileExists(CurrentListFile))
        return;
    const QList<TTask>& tasks = m_taskCache.get(CurrentListFile, ReadTaskList);
    if (m_taskCache.fresh())
        m_launchMenu->fill(tasks);
}

void TfrmMain::mnuLaunchItemClick(const QString& scriptPath)
{
    errorreport::Guarded([&scriptPath] {
        if (platform::fileExists(scriptPath))
            RunTaskScript(scriptPath);
    });
}

void TfrmMain::actApplicationEditorExecute()
{
    errorreport::Guarded([this] {
        CurrentListFile = config::TSettings(ConfigFileName).value(config::CurrentList);
        TfrmDLGListEditor editor(isVisible() ? this : nullptr);
        if (platform::fileExists(CurrentListFile))
            editor.LoadTaskList(CurrentListFile);
        if (editor.exec() == mrOK) {
            // Read again: the file may have changed while the editor was open. Stored first:
            // a path that cannot be stored must not become the current list, or every Exit
            // would fail on it.
            config::TSettings settings(ConfigFileName);
            settings.setValue(config::CurrentList, editor.ListFileName);
            settings.save();
            CurrentListFile = editor.ListFileName;
        }
        if (m_keys)
            m_keys->reload();
    });
}

void TfrmMain::actApplicationSettingsExecute()
{
    errorreport::Guarded([this] {
        config::TSettings settings(ConfigFileName);
        TfrmDLGSettings dialog(isVisible() ? this : nullptr);
        CurrentListFile = settings.value(config::CurrentList);
        dialog.feCurrentList()->setFileName(CurrentListFile);
        dialog.feStartList()->setFileName(settings.value(config::OnAppStart));
        dialog.feExitList()->setFileName(settings.value(config::OnAppStop));
        const bool autostart = platform::autostartEnabled();
        dialog.cbAutostart()->setChecked(autostart);
        if (dialog.exec() != mrOK)
            return;
        // All three or none: a value the file cannot hold stops the command before any write.
        settings.setValues({
            { config::CurrentList, dialog.feCurrentList()->fileName() },
            { config::OnAppStart, dialog.feStartList()->fileName() },
            { config::OnAppStop, dialog.feExitList()->fileName() },
        });
        CurrentListFile = dialog.feCurrentList()->fileName();
        settings.save();
        if (m_keys)
            m_keys->reload();
        if (dialog.cbAutostart()->isChecked() != autostart)
            platform::setAutostart(!autostart);
    });
}

void TfrmMain::actApplicationExitExecute()
{
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Once ended, by Exit or by the session, nothing is stored or run a second time.
    if (m_ended || FormClose()) {
        m_ended = true;
        if (m_keys)
            m_keys->releaseAll();
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

// A configuration that cannot be written would otherwise hold the tray forever: after the
// error the user may leave all the same, and the exit script still runs then.
bool TfrmMain::FormClose()
{
    QString stopScript;
    const bool stored = errorreport::Guarded([this, &stopScript] { storeOnExit(stopScript); });
    if (!stored && AskUser(tr(ExitAnywayQuestion)) != mrYes)
        return false;
    // The settings are stored (or given up): a failing exit script is reported, not a
    // reason to stay.
    errorreport::Guarded([&stopScript] {
        if (!stopScript.isEmpty())
            RunTaskScript(stopScript);
    });
    return true;
}

// Stores the current list. The exit script is told first: it still runs when the store fails.
void TfrmMain::storeOnExit(QString& stopScript)
{
    config::TSettings settings(ConfigFileName);
    stopScript = settings.value(config::OnAppStop);
    settings.setValue(config::CurrentList, CurrentListFile);
    settings.save();
}

// Without a tray host the application would run unseen and could not even be ended, so
// the window itself stands in for the icon while there is none.
void TfrmMain::showFallbackWindow(bool show)
{
    m_fallbackShown = show;
    if (!show) {
        hide();
        setWindowFlags(Qt::Tool);
        return;
    }
    if (!findChild<QLabel*>(QStringLiteral("lblHint"))) {
        // Built only here: text on a window that is never shown would cost the resident
        // tray application the font machinery.
        auto* hint = new QLabel(tr(TrayHint), this);
        hint->setObjectName(QStringLiteral("lblHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(hint);
        setAccessibleDescription(tr("Press the menu key or Shift+F10 for the menu, F5 for the task list editor"));
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(formframe::FittedSize(*this, QSize(235, 86), this));
    formframe::CentreOnScreen(*this, this);
    QWidget::show();
}

void TfrmMain::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_popMain->popup(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void TfrmMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_ui->actApplicationEditor->trigger();
    QWidget::mouseDoubleClickEvent(event);
}

namespace {
template <typename Body> void reportToStandardError(Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        qWarning("pondrel: %s", error.what());
    }
}
} // namespace

void TfrmMain::EndSession()
{
    if (m_ended)
        return;
    m_ended = true;
    // First: a dialog that anything below opens returns at once instead of waiting.
    QCoreApplication::exit(0);
    if (m_keys)
        m_keys->releaseAll();
    // The exit script is known even when the file cannot be written.
    QString stopScript;
    reportToStandardError([this, &stopScript] { storeOnExit(stopScript); });
    reportToStandardError([&stopScript] {
        if (!stopScript.isEmpty())
            RunTaskScript(stopScript, QDeadlineTimer(EndSessionWaitMs));
    });
}
