// pondrel - tray launcher. SPDX-License-Identifier: MIT
// KDE Plasma (on Wayland, and on X11 should Qt not run on xcb): the keys go through KDE's
// own global-accelerator service, org.kde.kglobalaccel on the session bus (KWin hosts it
// on Wayland), not through the XDG GlobalShortcuts portal. The service binds a key at
// once, without a question, files it under the component "pondrel" that System Settings >
// Shortcuts shows, and keeps a key the user changed there: each start registers the list's
// key as the preferred one with autoloading, so a key the user chose wins and is read back.
// The portal of Debian 12 (xdg-desktop-portal 1.16) gives a program that runs outside a
// sandbox no app id, the name under which KDE's portal back-end would file and restore its
// keys.
//
// Everything is asynchronous on the GUI thread: no call waits for KWin.
#include "platform/uHotkeys_p.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace platform {

namespace {

const QString Service = QStringLiteral("org.kde.kglobalaccel");
const QString Path = QStringLiteral("/kglobalaccel");
const QString Interface = QStringLiteral("org.kde.KGlobalAccel");
const QString ComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
// The component's name and the one System Settings shows; its object path is derived
// from the name.
const QString Component = QStringLiteral("pondrel");
const QString ComponentPath = QStringLiteral("/component/pondrel");

// KGlobalAccel's flags for setShortcut.
enum : uint { IsDefault = 1, SetPresent = 2 };

// Key repeat reaches the service as further presses before the one release. A press this
// long after the last one is a new press even if the release went missing (a service that
// sends no releases).
constexpr qint64 RepeatGapMs = 2000;

// How long Exit waits for the service to take the release.
constexpr int ExitWaitMs = 1000;

bool kdeSession()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

// The first key of a shortcut as KGlobalAccel gives it: Qt key codes with modifiers,
// 0 for an empty slot.
QKeyCombination firstKey(const QList<int>& keys)
{
    for (int key : keys)
        if (key != 0)
            return QKeyCombination::fromCombined(key);
    return QKeyCombination();
}

// The first key of a list of key sequences (D-Bus a(ai)).
QKeyCombination firstKey(const QDBusArgument& argument)
{
    QKeyCombination first;
    argument.beginArray();
    while (!argument.atEnd()) {
        QList<int> sequence;
        argument.beginStructure();
        argument >> sequence;
        argument.endStructure();
        if (first == QKeyCombination())
            first = firstKey(sequence);
    }
    argument.endArray();
    return first;
}

class TKdeHotkeys final : public THotkeys {
    Q_OBJECT

public:
    explicit TKdeHotkeys(QObject* parent)
        : THotkeys(parent)
        , m_bus(QDBusConnection::sessionBus())
        , m_watcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange)
    {
        m_bus.connect(Service, ComponentPath, ComponentInterface, QStringLiteral("globalShortcutPressed"), this,
            SLOT(shortcutPressed(QString, QString, qlonglong)));
        m_bus.connect(Service, ComponentPath, ComponentInterface, QStringLiteral("globalShortcutReleased"), this,
            SLOT(shortcutReleased(QString, QString, qlonglong)));
        // A change in System Settings comes as one of these, by the service's version.
        m_bus.connect(Service, Path, Interface, QStringLiteral("yourShortcutGotChanged"), this,
            SLOT(shortcutChanged(QDBusMessage)));
        m_bus.connect(Service, Path, Interface, QStringLiteral("yourShortcutsChanged"), this,
            SLOT(shortcutChanged(QDBusMessage)));
        connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { serviceChanged(!owner.isEmpty()); });
        QDBusMessage question = QDBusMessage::createMethodCall(
            BusService, QStringLiteral("/org/freedesktop/DBus"), BusService, QStringLiteral("NameHasOwner"));
        question << Service;
        onReply(m_bus.asyncCall(question), [this](const QDBusMessage& reply) {
            if (!m_known)
                serviceChanged(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                    && reply.arguments().constFirst().toBool());
        });
    }

    // Keys still bound when the tray ends without releasing them go inactive, as KDE's
    // own programs leave theirs.
    ~TKdeHotkeys() override { releaseAll(); }

    QString mechanism() const override { return QStringLiteral("KDE"); }

protected:
    void bindKey(const THotkey& key) override
    {
        m_dropped.remove(key.id);
        if (m_up)
            registerKey(key);
        else if (m_known)
            emit failed(key.id, noService());
    }

    void releaseKey(const THotkey& key) override
    {
        m_dropped.insert(key.id, key);
        m_held.remove(key.id);
    }

    // A key that left the list is unregistered: it leaves System Settings and is free for
    // others. When the last keys go at once (Exit, or a list without keys), they only go
    // inactive, as KDE's programs leave theirs when they end, and the key a user chose
    // there comes back with them at the next start.
    void commit() override
    {
        const bool allGone = hotkeys().isEmpty();
        for (const THotkey& key : std::as_const(m_dropped)) {
            m_working.remove(key.id);
            if (!m_up)
                continue;
            if (allGone)
                send(QStringLiteral("setInactive"), { actionId(key) });
            else
                send(QStringLiteral("unregister"), { Component, key.id });
        }
        // The tray may end right after: one answer waited for here (the service handles
        // calls in order) makes sure the keys are released before pondrel is gone.
        if (allGone && m_up && !m_dropped.isEmpty()) {
            QDBusMessage ping = QDBusMessage::createMethodCall(
                Service, Path, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
            ping.setAutoStartService(false);
            m_bus.call(ping, QDBus::Block, ExitWaitMs);
        }
        m_dropped.clear();
    }

private slots:
    void shortcutPressed(const QString& component, const QString& action, qlonglong)
    {
        if (component != Component || !find(action))
            return;
        QElapsedTimer& last = m_lastPress[action];
        const bool repeat = m_held.contains(action) && last.isValid() && last.elapsed() < RepeatGapMs;
        last.start();
        m_held.insert(action);
        if (!repeat)
            emit pressed(action);
    }

    void shortcutReleased(const QString& component, const QString& action, qlonglong)
    {
        if (component == Component)
            m_held.remove(action);
    }

    // yourShortcutGotChanged(as actionId, ai keys) or yourShortcutsChanged(as actionId,
    // a(ai) keys): sent to every program, for any program's action.
    void shortcutChanged(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() != 2)
            return;
        const QStringList action = arguments.at(0).toStringList();
        if (action.size() < 2 || action.at(0) != Component)
            return;
        const THotkey* key = find(action.at(1));
        if (!key)
            return;
        const QVariant keys = arguments.at(1);
        if (keys.canConvert<QDBusArgument>())
            working(*key, firstKey(keys.value<QDBusArgument>()));
        else
            working(*key, firstKey(keys.value<QList<int>>()));
    }

private:
    static QStringList actionId(const THotkey& key) { return { Component, key.id, Component, key.title }; }

    static QString noService()
    {
        return QCoreApplication::translate("platform", "KDE’s global shortcut service is not running");
    }

    QDBusMessage call(const QString& method, const QList<QVariant>& arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, method);
        message.setArguments(arguments);
        // The service is KWin's: a bus that would start the stand-alone daemon for it
        // (X11 only) must not.
        message.setAutoStartService(false);
        return message;
    }

    void send(const QString& method, const QList<QVariant>& arguments) { m_bus.asyncCall(call(method, arguments)); }

    template <typename Take> void onReply(const QDBusPendingCall& pending, Take take)
    {
        auto* watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [take](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            take(finished->reply());
        });
    }

    void serviceChanged(bool up)
    {
        const bool wasUp = m_up;
        m_known = true;
        m_up = up;
        m_held.clear();
        if (!up) {
            // Said once per key, again should the service come and go.
            if (wasUp || !m_toldAbsent)
                for (const THotkey& key : hotkeys())
                    emit failed(key.id, noService());
            m_toldAbsent = true;
            return;
        }
        m_toldAbsent = false;
        for (const THotkey& key : hotkeys())
            registerKey(key);
        dropLeftovers();
    }

    // The component's actions that no task has any longer (left by a list changed while
    // pondrel did not run, or by a crash) are removed from System Settings. Asked after
    // the registrations, which the service handles in order, so the answer has them.
    void dropLeftovers()
    {
        QDBusMessage question = QDBusMessage::createMethodCall(
            Service, ComponentPath, ComponentInterface, QStringLiteral("shortcutNames"));
        question.setAutoStartService(false);
        onReply(m_bus.asyncCall(question), [this](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return;
            const QStringList names = reply.arguments().constFirst().toStringList();
            for (const QString& name : names)
                if (!find(name))
                    send(QStringLiteral("unregister"), { Component, name });
        });
    }

    // The list's key is the default that System Settings offers; the shortcut is set with
    // autoloading, so one the user set there stays, and the answer is the key in force.
    void registerKey(const THotkey& key)
    {
        const QStringList id = actionId(key);
        const QList<int> keys { key.key.toCombined() };
        send(QStringLiteral("doRegister"), { id });
        send(QStringLiteral("setShortcut"), { id, QVariant::fromValue(keys), uint(IsDefault) });
        onReply(
            m_bus.asyncCall(call(QStringLiteral("setShortcut"), { id, QVariant::fromValue(keys), uint(SetPresent) })),
            [this, key](const QDBusMessage& reply) {
                const THotkey* now = find(key.id);
                if (!now || *now != key || !m_up)
                    return;
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    emit failed(key.id, reply.errorMessage());
                    return;
                }
                working(key, firstKey(qdbus_cast<QList<int>>(reply.arguments().constFirst())));
            });
    }

    // The key that works for the task: reported when it is not the one last known (the
    // list's at first); none means another shortcut has it, or the user took it away.
    void working(const THotkey& key, QKeyCombination now)
    {
        if (now == QKeyCombination()) {
            emit failed(key.id,
                QCoreApplication::translate("platform",
                    "another shortcut of the desktop uses it, or none is set for "
                    "it in System Settings > Shortcuts"));
            return;
        }
        const QKeyCombination known = m_working.value(key.id, key.key);
        m_working.insert(key.id, now);
        if (now != known)
            emit rebound(key.id, now);
    }

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    // Whether the service's presence is known yet, and whether it is there.
    bool m_known = false;
    bool m_up = false;
    bool m_toldAbsent = false;
    // Keys released in the round that has not been committed yet, by id.
    QHash<QString, THotkey> m_dropped;
    // The key in force for each id, where the service answered.
    QHash<QString, QKeyCombination> m_working;
    // Keys pressed and not yet released, and when each was last pressed.
    QSet<QString> m_held;
    QHash<QString, QElapsedTimer> m_lastPress;
};

} // namespace

std::unique_ptr<THotkeys> createKdeHotkeys(QObject* parent)
{
    // On xcb the X11 grab serves every desktop.
    if (QGuiApplication::platformName() == QLatin1String("xcb") || !kdeSession())
        return nullptr;
    if (!QDBusConnection::sessionBus().isConnected())
        return nullptr;
    return std::make_unique<TKdeHotkeys>(parent);
}

} // namespace platform

#include "uHotkeysKde_linux.moc"
