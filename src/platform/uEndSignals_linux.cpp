// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Linux: the handler writes the signal's number into a pipe whose reading end the event
// loop watches; a write() is all that a signal handler may safely do.
#include "platform/uEndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
int signalPipe[2] = { -1, -1 };
constexpr int EndingSignals[] = { SIGTERM, SIGINT, SIGHUP };

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TEndSignals::TEndSignals(QObject* parent)
    : QObject(parent)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : EndingSignals)
        ::sigaction(number, &action, nullptr);
}

TEndSignals::~TEndSignals()
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    for (const int number : EndingSignals)
        ::sigaction(number, &action, nullptr);
}

void TEndSignals::listen()
{
    if (signalPipe[0] < 0 || m_notifier)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TEndSignals::readSignal);
    // Signals that came before are already waiting in the pipe.
    readSignal();
}

void TEndSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace platform
