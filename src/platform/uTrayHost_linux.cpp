// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Linux: StatusNotifierItem hosts through the watcher on the session bus, XEmbed trays
// through the owner of the X selection that every such tray holds. Both announce their
// coming and going (bus signals; the tray's MANAGER message and its window's end), and
// only then is anything asked, without waiting for the answer on the GUI thread.
#include "platform/uTrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
const QStringList KdedNames = { QStringLiteral("org.kde.kded5"), QStringLiteral("org.kde.kded6") };

// The names that StatusNotifierItem hosts own on the bus ("org.kde.StatusNotifierHost-1234").
bool isHostName(const QString& name)
{
    return name.startsWith(QLatin1String("org.kde.StatusNotifierHost-"))
        || name.startsWith(QLatin1String("org.freedesktop.StatusNotifierHost-"));
}

// What the bus says about StatusNotifierItem hosts at one moment.
struct THostFacts {
    bool registered = false; // the watcher's answer
    QString watcherOwner;
    QStringList kdedOwners;
    QStringList names; // every name on the bus, where the watcher is kded's
};

bool watcherIsKded(const THostFacts& facts)
{
    return !facts.watcherOwner.isEmpty() && facts.kdedOwners.contains(facts.watcherOwner);
}

// Qt asks the watcher the same question before it uses the D-Bus tray. Plasma's watcher,
// a module of kded, answers yes at all times, also before plasmashell runs and while it
// restarts: there the host's own name tells.
bool hostPresent(const THostFacts& facts)
{
    if (!facts.registered || !watcherIsKded(facts))
        return facts.registered;
    return std::any_of(facts.names.cbegin(), facts.names.cend(), isHostName);
}

// A name whose owner coming or going may change the answer.
bool tellsOfHosts(const QString& name)
{
    return name == WatcherService || isHostName(name) || KdedNames.contains(name);
}

QDBusMessage registeredQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // No watcher is started for the question: without one the bus answers at once.
    get.setAutoStartService(false);
    return get;
}

bool registeredAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

QDBusMessage ownerQuestion(const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(BusService, BusPath, BusService, QStringLiteral("GetNameOwner"));
    call << name;
    return call;
}

QString stringAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().constFirst().toString()
        : QString();
}

QDBusMessage namesQuestion()
{
    return QDBusMessage::createMethodCall(BusService, BusPath, BusService, QStringLiteral("ListNames"));
}

QStringList namesAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().constFirst().toStringList()
        : QStringList();
}

// At start, before the icon is made: asked in turn, and only as far as the answers need.
bool hostPresentNow(const QDBusConnection& bus)
{
    THostFacts facts;
    facts.registered = registeredAnswer(bus.call(registeredQuestion(), QDBus::Block, 2000));
    if (!facts.registered)
        return false;
    facts.watcherOwner = stringAnswer(bus.call(ownerQuestion(WatcherService)));
    for (const QString& kded : KdedNames)
        facts.kdedOwners << stringAnswer(bus.call(ownerQuestion(kded)));
    if (watcherIsKded(facts))
        facts.names = namesAnswer(bus.call(namesQuestion()));
    return hostPresent(facts);
}

#if QT_CONFIG(xcb)
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number from DISPLAY (":0.1" is screen 1), as the tray host uses it.
int displayScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

xcb_window_t rootWindow(xcb_connection_t* connection, int screen)
{
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem > 1; ++i)
        xcb_screen_next(&roots);
    return roots.data ? roots.data->root : XCB_NONE;
}
#endif
} // namespace

struct TTrayHostWatch::TEvents final : QAbstractNativeEventFilter {
    explicit TEvents(TTrayHostWatch* owner)
        : watch(owner)
    {
    }

    TTrayHostWatch* watch;
    // StatusNotifierItem hosts: a check waits for its answers; events meanwhile ask for
    // another once it is done.
    bool checking = false;
    bool checkAgain = false;

#if QT_CONFIG(xcb)
    xcb_connection_t* x11 = nullptr;
    xcb_atom_t traySelection = XCB_NONE;
    xcb_atom_t managerAtom = XCB_NONE;
    xcb_window_t trayOwner = XCB_NONE; // the tray's window whose end is watched

    // An XEmbed tray announces itself with a MANAGER message to the root window's
    // structure listeners, and its end is its window's end.
    void listenToX11(xcb_connection_t* connection)
    {
        x11 = connection;
        const int screen = displayScreen();
        const QByteArray selectionName = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
        const xcb_intern_atom_cookie_t selection
            = xcb_intern_atom(x11, 0, uint16_t(selectionName.size()), selectionName.constData());
        const xcb_intern_atom_cookie_t manager = xcb_intern_atom(x11, 0, 7, "MANAGER");
        traySelection = atomReply(selection);
        managerAtom = atomReply(manager);
        listenForStructure(rootWindow(x11, screen));
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    xcb_atom_t atomReply(xcb_intern_atom_cookie_t cookie) const
    {
        const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x11, cookie, nullptr), &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    // Adds the structure events of the window to those this connection hears; false when
    // the window is gone.
    bool listenForStructure(xcb_window_t window) const
    {
        xcb_generic_error_t* error = nullptr;
        const TReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x11, xcb_get_window_attributes(x11, window), &error), &std::free);
        std::free(error);
        if (!attributes)
            return false;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (mask == attributes->your_event_mask)
            return true;
        error = xcb_request_check(x11, xcb_change_window_attributes_checked(x11, window, XCB_CW_EVENT_MASK, &mask));
        std::free(error);
        return error == nullptr;
    }

    xcb_window_t selectionOwner() const
    {
        const TReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(x11, xcb_get_selection_owner(x11, traySelection), nullptr), &std::free);
        return owner ? owner->owner : XCB_NONE;
    }

    // The tray's window now, watched for its end. A window that ended between the two
    // questions has given up the selection: ask again.
    bool trayOwned()
    {
        if (!x11 || traySelection == XCB_NONE)
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const xcb_window_t owner = selectionOwner();
            if (owner == XCB_NONE || owner == trayOwner || listenForStructure(owner)) {
                trayOwner = owner;
                return owner != XCB_NONE;
            }
        }
        trayOwner = XCB_NONE;
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        bool trayChanged = false;
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            trayChanged
                = client->type == managerAtom && client->format == 32 && client->data.data32[1] == traySelection;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            trayChanged = trayOwner != XCB_NONE
                && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == trayOwner;
            break;
        default:
            break;
        }
        // Asked once Qt is done with the event; Qt still sees it (its own tray code does).
        if (trayChanged)
            QMetaObject::invokeMethod(
                watch, [this] { watch->checkEmbedding(); }, Qt::QueuedConnection);
        return false;
    }
#endif

    // Asks the bus without waiting; done gets the answer.
    void askBus(std::function<void(bool)> done)
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        auto facts = std::make_shared<THostFacts>();
        auto pending = std::make_shared<int>(0);
        const auto ask = [&](const QDBusMessage& question, std::function<void(const QDBusMessage&)> take) {
            ++*pending;
            auto* call = new QDBusPendingCallWatcher(bus.asyncCall(question), watch);
            QObject::connect(call, &QDBusPendingCallWatcher::finished, watch, [=] {
                take(call->reply());
                call->deleteLater();
                if (--*pending == 0)
                    done(hostPresent(*facts));
            });
        };
        ask(registeredQuestion(), [facts](const QDBusMessage& reply) { facts->registered = registeredAnswer(reply); });
        ask(ownerQuestion(WatcherService),
            [facts](const QDBusMessage& reply) { facts->watcherOwner = stringAnswer(reply); });
        for (const QString& kded : KdedNames)
            ask(ownerQuestion(kded), [facts](const QDBusMessage& reply) { facts->kdedOwners << stringAnswer(reply); });
        ask(namesQuestion(), [facts](const QDBusMessage& reply) { facts->names = namesAnswer(reply); });
    }
};

TTrayHostWatch::TTrayHostWatch(QObject* parent)
    : QObject(parent)
    , m_events(std::make_unique<TEvents>(this))
{
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = x11Connection()) {
        m_events->listenToX11(connection);
        m_embedding = m_events->trayOwned();
    }
#endif
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // With an XEmbed tray the icon is made at once, and Qt itself prefers a
    // StatusNotifierItem host that it finds then; without one the host decides.
    if (!m_embedding)
        m_statusNotifier = hostPresentNow(bus);
    // Each subscription waits on Qt's D-Bus thread and the bus: they start once the event
    // loop runs, after the icon is on its way.
    QTimer::singleShot(0, this, [this] {
        QDBusConnection sessionBus = QDBusConnection::sessionBus();
        // The watcher's, kded's and the hosts' names (Plasma's watcher says nothing when its
        // host goes away; the host's name does). Two namespaces take them all in.
        auto* names = new QDBusServiceWatcher(this);
        names->setConnection(sessionBus);
        names->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        names->setWatchedServices({ QStringLiteral("org.kde*"), QStringLiteral("org.freedesktop*") });
        connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](const QString& name) {
            if (tellsOfHosts(name))
                checkStatusNotifier();
        });
        // From any sender: matched to the watcher's name, Qt drops a signal that a watcher
        // sends just after it took the name, before Qt has learnt who owns it.
        for (const char* signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
            sessionBus.connect(
                QString(), WatcherPath, WatcherService, QLatin1String(signal), this, SLOT(checkStatusNotifier()));
        // What changed before the subscriptions: asked after them, so that nothing falls
        // between the two.
        checkStatusNotifier();
    });
}

TTrayHostWatch::~TTrayHostWatch() = default;

void TTrayHostWatch::checkStatusNotifier()
{
    if (m_events->checking) {
        m_events->checkAgain = true;
        return;
    }
    m_events->checking = true;
    m_events->askBus([this](bool present) {
        m_events->checking = false;
        if (std::exchange(m_events->checkAgain, false))
            checkStatusNotifier();
        else
            update(present, m_embedding);
    });
}

void TTrayHostWatch::checkEmbedding()
{
#if QT_CONFIG(xcb)
    update(m_statusNotifier, m_events->trayOwned());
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
