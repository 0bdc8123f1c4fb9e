// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Linux: a well-known name on the session bus.
#include "platform/uSingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform {

namespace {
const QString ServiceName = QStringLiteral("io.github.pondrel.Pondrel");
const QString ObjectPath = QStringLiteral("/io/github/pondrel/Pondrel");
} // namespace

bool TSingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return claimWithLockFile();
    // The object first: a second start may call it as soon as the name is ours.
    bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots);
    if (bus.registerService(ServiceName))
        return true;
    bus.unregisterObject(ObjectPath);
    const QDBusMessage activate
        = QDBusMessage::createMethodCall(ServiceName, ObjectPath, ServiceName, QStringLiteral("Activate"));
    // Waiting for the answer makes sure the call has left; a running tray answers at once.
    bus.call(activate, QDBus::Block, 1500);
    return false;
}

} // namespace platform
