// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// The signals by which a session or a user ends a process (SIGTERM, SIGINT, SIGHUP),
// delivered through the event loop instead of ending it on the spot. Handled from the
// moment the object exists; received() is emitted once listen() has been called, so that
// a signal that arrives during start-up waits for the event loop. On Windows the end of a
// session comes as the application's commitDataRequest instead, and this does nothing.
// One implementation file per system.
class TEndSignals final : public QObject {
    Q_OBJECT

public:
    explicit TEndSignals(QObject* parent = nullptr);
    ~TEndSignals() override;

    void listen();

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
