// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Linux: StatusNotifierItem hosts through the watcher on the session bus, XEmbed trays
// through the owner of the X selection that every such tray holds.
#include "platform/uTrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Whether the watcher is KDE Plasma's, a module of kded.
bool watcherIsKded(const QDBusConnectionInterface* daemon)
{
    const QString watcher = daemon->serviceOwner(WatcherService);
    if (watcher.isEmpty())
        return false;
    for (const char* kded : { "org.kde.kded5", "org.kde.kded6" }) {
        if (daemon->serviceOwner(QLatin1String(kded)).value() == watcher)
            return true;
    }
    return false;
}

// The names that StatusNotifierItem hosts own on the bus ("org.kde.StatusNotifierHost-1234").
QStringList hostNames(const QDBusConnectionInterface* daemon)
{
    QStringList hosts;
    const QStringList names = daemon->registeredServiceNames();
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("org.kde.StatusNotifierHost-"))
            || name.startsWith(QLatin1String("org.freedesktop.StatusNotifierHost-")))
            hosts.append(name);
    }
    return hosts;
}

// Qt asks the same two questions before it uses the D-Bus tray. Plasma's watcher answers
// the second with yes at all times, also before plasmashell runs and while it restarts:
// there the host's own name tells, and *hosts gets the names to watch.
bool hostRegistered(const QDBusConnection& bus, QStringList* hosts = nullptr)
{
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon || !daemon->isServiceRegistered(WatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    const bool registered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    if (!registered || !watcherIsKded(daemon))
        return registered;
    const QStringList names = hostNames(daemon);
    if (hosts)
        *hosts = names;
    return !names.isEmpty();
}

#if QT_CONFIG(xcb)
xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QByteArray traySelectionName()
{
    // The screen number from DISPLAY (":0.1" is screen 1), as the tray host uses it.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    return "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
}

bool traySelectionOwned(xcb_connection_t* connection)
{
    static const QByteArray name = traySelectionName();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}
#endif
} // namespace

TTrayHostWatch::TTrayHostWatch(QObject* parent)
    : QObject(parent)
{
#if QT_CONFIG(xcb)
    if (x11Connection()) {
        // An XEmbed tray announces itself only to windows that listen on the root window;
        // asking twice a second costs less than that.
        m_poll = new QTimer(this);
        m_poll->setInterval(500);
        connect(m_poll, &QTimer::timeout, this, &TTrayHostWatch::checkEmbedding);
        m_poll->start();
        m_embedding = traySelectionOwned(x11Connection());
    }
#endif
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // With an XEmbed tray the icon is made at once, and Qt itself prefers a
    // StatusNotifierItem host that it finds then; without one the host decides.
    if (!m_embedding)
        m_statusNotifier = hostRegistered(bus);
    // Each subscription waits on Qt's D-Bus thread and the bus: they start once the event
    // loop runs, after the icon is on its way.
    QTimer::singleShot(0, this, [this] {
        QDBusConnection sessionBus = QDBusConnection::sessionBus();
        auto* service
            = new QDBusServiceWatcher(WatcherService, sessionBus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this, &TTrayHostWatch::checkStatusNotifier);
        // Plasma's watcher says nothing when its host goes away; the host's name does.
        m_hosts = new QDBusServiceWatcher(this);
        m_hosts->setConnection(sessionBus);
        m_hosts->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(m_hosts, &QDBusServiceWatcher::serviceUnregistered, this, &TTrayHostWatch::checkStatusNotifier);
        for (const char* signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
            sessionBus.connect(
                WatcherService, WatcherPath, WatcherService, QLatin1String(signal), this, SLOT(checkStatusNotifier()));
        // What changed before the subscriptions.
        checkStatusNotifier();
    });
}

TTrayHostWatch::~TTrayHostWatch() = default;

void TTrayHostWatch::checkStatusNotifier()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QStringList hosts;
    const bool registered = hostRegistered(bus, &hosts);
    if (m_hosts && m_hosts->watchedServices() != hosts)
        m_hosts->setWatchedServices(hosts);
    update(registered, m_embedding);
    // A watcher that has just started may register its host a moment later, and its signal
    // can pass before anything listens: look again until it does or goes away.
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!registered && daemon && daemon->isServiceRegistered(WatcherService)) {
        if (!m_recheck) {
            m_recheck = new QTimer(this);
            m_recheck->setSingleShot(true);
            m_recheck->setInterval(500);
            connect(m_recheck, &QTimer::timeout, this, &TTrayHostWatch::checkStatusNotifier);
        }
        m_recheck->start();
    }
}

void TTrayHostWatch::checkEmbedding()
{
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = x11Connection())
        update(m_statusNotifier, traySelectionOwned(connection));
#endif
}

bool TTrayHostWatch::statusNotifierHostIsGnomeShell()
{
    const QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    if (!daemon)
        return false;
    const QDBusReply<uint> pid = daemon->servicePid(WatcherService);
    if (!pid.isValid())
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "gnome-shell";
}

} // namespace platform
