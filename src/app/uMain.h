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
class QTimer;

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

    QSystemTrayIcon* sysTray() const { return m_sysTray; }
    QMenu* popMain() const { return m_popMain; }
    // The "Launch" entry of popMain, and the submenu that it opens now.
    QAction* mnuLaunch() const { return m_mnuLaunch; }
    QMenu* launchMenu() const;

    // How long to wait for a tray host before the window itself is shown instead.
    static constexpr int TrayWaitMs = 3000;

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
    // False when the configuration could not be written: the window then stays.
    bool FormClose();
    void mnuLaunchItemClick(QString scriptPath);

    void buildMenu();
    void loadMenuIcons();
    void refreshLaunchMenu();
    void watchForTray();
    void showFallbackWindow(bool show);

    std::unique_ptr<Ui::frmMain> m_ui;
    QSystemTrayIcon* m_sysTray = nullptr;
    QMenu* m_popMain = nullptr;
    QAction* m_mnuLaunch = nullptr;
    TLaunchMenu* m_launchMenu = nullptr;
    bool m_menuIconsLoaded = false;
    // What the menu was last built from, kept while the files stay as they were.
    platform::TFileCache<QString> m_currentListCache;
    platform::TFileCache<QList<TTask>> m_taskCache;
    QTimer* m_trayWatch = nullptr;
    int m_trayWaitedMs = 0;
    bool m_fallbackShown = false; // the window stands in for a missing tray
};

// The single tray window while it exists (null in the command-line file paths): the form's
// instance under the name it has always had, for code outside the window that needs it.
extern TfrmMain* frmMain;
