// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "platform/uFileStamp.h"
#include "tasks/uTaskList.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class TLaunchMenu;
class QSystemTrayIcon;
class TTrayIcon;
class TTrayKeys;

namespace Ui {
class frmMain;
}

// The tray window: never shown while a tray exists; the user sees its tray icon and the
// icon's menu, whose "Launch" submenu is rebuilt from the current task list each time it
// opens. Creating it runs the start script, closing it (Exit) the exit script.
class TfrmMain final : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Full path of the configuration file, set once at creation.
    QString ConfigFileName;
    // Path of the current task list, as last read from the configuration or chosen in a
    // dialog; written back on close.
    QString CurrentListFile;

    // Null until a tray host has been seen.
    QSystemTrayIcon* sysTray() const;
    TTrayIcon* trayIcon() const { return m_tray; }
    // The current list's global keys; null until the event loop first runs.
    TTrayKeys* trayKeys() const { return m_keys; }
    QMenu* popMain() const { return m_popMain; }
    // The "Launch" entry of popMain, and the submenu that it opens now.
    QAction* mnuLaunch() const { return m_mnuLaunch; }
    QMenu* launchMenu() const;

    // How long to wait for a tray host before the window itself is shown instead.
    static constexpr int TrayWaitMs = 3000;
    // How long the exit script may take when the session ends.
    static constexpr int EndSessionWaitMs = 3000;

    // The session ends (logout, SIGTERM, ...): ends the application as Exit does, with the
    // current list stored and the exit script run, but never asks or waits for the user:
    // every event loop is left, dialogs included, and failures go to standard error.
    void EndSession();

signals:
    // Exit (or the end of the session) closed the window: the application ends.
    void closed();

public slots:
    void popMainPopup();
    void actApplicationEditorExecute();
    void actApplicationSettingsExecute();
    void actApplicationExitExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // False when the configuration could not be written and the user chose to stay.
    bool FormClose();
    void mnuLaunchItemClick(const QString& scriptPath);

    void buildMenu();
    void loadMenuIcons();
    void refreshLaunchMenu();
    void storeOnExit(QString& stopScript);
    void showFallbackWindow(bool show);
    void bindTaskKeys();
    void showKeyProblem(const QString& text);

    std::unique_ptr<Ui::frmMain> m_ui;
    TTrayIcon* m_tray = nullptr;
    TTrayKeys* m_keys = nullptr;
    QMenu* m_popMain = nullptr;
    QAction* m_mnuLaunch = nullptr;
    TLaunchMenu* m_launchMenu = nullptr;
    bool m_menuIconsLoaded = false;
    // What the menu was last built from, kept while the files stay as they were.
    platform::TFileCache<QString> m_currentListCache;
    platform::TFileCache<QList<TTask>> m_taskCache;
    bool m_fallbackShown = false; // the window stands in for a missing tray
    bool m_ended = false; // closed by Exit or by the end of the session
};

// The single tray window while it exists (null in the command-line file paths): the form's
// instance under the name it has always had, for code outside the window that needs it.
extern TfrmMain* frmMain;
