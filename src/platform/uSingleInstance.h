// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// One tray application per user: a second start hands over to the running one, which
// comes forward, and ends. On Linux the claim is a name on the session bus, which has
// exactly one owner and is freed when its process dies; without a session bus, and on
// Windows, it is a lock file in the given folder, and the hand-over a request file beside
// it. One implementation file per system.
class TSingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.pondrel.Pondrel")

public:
    explicit TSingleInstance(const QString& lockFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is now the one instance (or cannot tell: then it runs).
    // False when another one runs; it has been asked to come forward.
    bool claim();
    // Requests that came before (during the start script, say) are delivered from now on.
    void listen();

public slots:
    // What a second start calls on the bus.
    Q_SCRIPTABLE void Activate();

signals:
    // Emitted from the event loop, once listen() has been called.
    void activationRequested();

private:
    bool claimWithLockFile();
    void takeRequests();

    QString m_lockFolder;
    QDateTime m_claimed;
    std::unique_ptr<QLockFile> m_lock;
    bool m_listening = false;
    bool m_pending = false;
};

} // namespace platform
