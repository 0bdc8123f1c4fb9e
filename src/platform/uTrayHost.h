// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Tells whether a tray host is running now, and when that changes. Qt settles once per
// process whether it uses a StatusNotifierItem host on D-Bus, at the first tray icon it
// makes; a panel that starts later is never used. So the tray icon is made only once a
// host exists, and this watch must find hosts without asking Qt's tray code.
// It hears of hosts coming and going from the system and asks nothing while none do: a
// tray that sits idle all day never wakes for it. One implementation file per system.
class TTrayHostWatch final : public QObject {
    Q_OBJECT

public:
    explicit TTrayHostWatch(QObject* parent = nullptr);
    ~TTrayHostWatch() override;

    // A StatusNotifierWatcher on the session bus with a host registered (GNOME's
    // AppIndicator extension, KDE Plasma, swaybar, ...). On KDE Plasma, whose watcher
    // claims a host at all times, a host that owns its name on the bus.
    bool statusNotifierHost() const { return m_statusNotifier; }
    // Whether the StatusNotifierWatcher in use is GNOME Shell's, which reads "_" in menu
    // labels its own way. Asks the bus: call it once per icon, not per menu opening.
    static bool statusNotifierHostIsGnomeShell();
    // A tray that takes the icon into itself: an XEmbed system tray on X11, the taskbar's
    // notification area on Windows.
    bool embeddingHost() const { return m_embedding; }

signals:
    void changed();

private slots:
    // Look again, on word from the system that a host may have come or gone.
    void checkStatusNotifier();
    void checkEmbedding();

private:
    void update(bool statusNotifier, bool embedding)
    {
        if (statusNotifier == m_statusNotifier && embedding == m_embedding)
            return;
        m_statusNotifier = statusNotifier;
        m_embedding = embedding;
        emit changed();
    }

    // What the system says of trays coming and going, and the state of the questions
    // that follow; each system's own.
    struct TEvents;

    bool m_statusNotifier = false;
    bool m_embedding = false;
    std::unique_ptr<TEvents> m_events;
};

} // namespace platform
