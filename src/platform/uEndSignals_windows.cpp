// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: a GUI program gets no console signals; the end of a session comes as the
// application's commitDataRequest.
#include "platform/uEndSignals.h"

namespace platform {

TEndSignals::TEndSignals(QObject* parent)
    : QObject(parent)
{
}

TEndSignals::~TEndSignals() = default;

void TEndSignals::listen() { }

void TEndSignals::readSignal() { }

} // namespace platform
