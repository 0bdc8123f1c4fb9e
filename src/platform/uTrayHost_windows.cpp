// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: the notification area belongs to the taskbar, which Explorer may start after
// pondrel or restart at any time.
#include "platform/uTrayHost.h"

#include <QTimer>

#include <windows.h>

namespace platform {

namespace {
bool taskbarRunning()
{
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}
} // namespace

TTrayHostWatch::TTrayHostWatch(QObject* parent)
    : QObject(parent)
{
    m_embedding = taskbarRunning();
    m_poll = new QTimer(this);
    m_poll->setInterval(1000);
    connect(m_poll, &QTimer::timeout, this, &TTrayHostWatch::checkEmbedding);
    m_poll->start();
}

TTrayHostWatch::~TTrayHostWatch() = default;

void TTrayHostWatch::checkStatusNotifier() { }

void TTrayHostWatch::checkEmbedding()
{
    update(false, taskbarRunning());
}

bool TTrayHostWatch::statusNotifierHostIsGnomeShell()
{
    return false;
}

} // namespace platform
