// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {
class TTrayHostWatch;
}

// The tray window's icon. It is made once a tray host exists, on D-Bus or XEmbed: made
// earlier, Qt would never use a StatusNotifierItem host that starts later. While there is
// no host, and while the host in use is gone, the window stands in for the icon after a
// short wait (hosts often start with the session, just after pondrel). A host that comes
// back takes the same icon again.
class TTrayIcon final : public QObject {
    Q_OBJECT

public:
    TTrayIcon(QMenu* menu, const QString& toolTip, int standInWaitMs, QWidget* window);

    // Null until a tray host has been seen.
    QSystemTrayIcon* icon() const { return m_icon; }
    bool onDBus() const { return m_onDBus; }
    // The D-Bus host in use is GNOME Shell, which reads "_" in menu labels its own way.
    // Asked of the bus once, when first wanted: not on the way to the icon.
    bool gnomeShellHost();

    // What the watch reports; tests call it to play a host that comes or goes.
    void hostsChanged(bool statusNotifier, bool embedding);

signals:
    // A double click, or the activate gesture of a StatusNotifierItem host (which knows
    // no double click).
    void editorRequested();
    void standInWanted(bool wanted);

private:
    void createIcon(bool onDBus);
    void setStandIn(bool wanted);

    QWidget* m_window;
    QMenu* m_menu;
    QString m_toolTip;
    platform::TTrayHostWatch* m_watch;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_onDBus = false;
    std::optional<bool> m_gnomeShellHost;
    bool m_standIn = false;
    QTimer* m_standInWait;
};
