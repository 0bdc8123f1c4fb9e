// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window of type T as soon as it is shown: the test sets this up,
// then starts the command that opens the window and blocks in its modal loop.
template <typename T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, action, timeoutMs] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(window);
            return;
        }
        *waited += poll->interval();
        if (*waited > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            qWarning("WhenModal: no modal window of the expected kind appeared");
        }
    });
    poll->start(10);
}
