// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Presses a key combination in a GNOME Shell session as a real keyboard does, through
// mutter's remote-desktop interface on the session bus (a session of our own, keysyms in,
// modifiers held around the key).
//   mutter_keys ctrl alt m      (modifiers: ctrl alt super shift; keys: a-z, 0-9, F1-F24)
#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <cstdio>

namespace {

const QString Service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

uint keysym(const QString& name)
{
    static const QHash<QString, uint> modifiers
        = { { "ctrl", 0xffe3 }, { "alt", 0xffe9 }, { "super", 0xffeb }, { "shift", 0xffe1 } };
    if (modifiers.contains(name))
        return modifiers.value(name);
    if (name.size() == 1 && (name.at(0).isLower() || name.at(0).isDigit()))
        return name.at(0).unicode();
    bool ok = false;
    const uint n = name.startsWith(u'F') ? name.mid(1).toUInt(&ok) : 0;
    return ok && n >= 1 && n <= 24 ? 0xffbe + n - 1 : 0;
}

bool call(QDBusInterface& target, const char* method, const QVariantList& args = {})
{
    const QDBusMessage reply = target.callWithArgumentList(QDBus::Block, QString::fromLatin1(method), args);
    if (reply.type() == QDBusMessage::ErrorMessage)
        fprintf(stderr, "mutter_keys: %s: %s\n", method, qPrintable(reply.errorMessage()));
    return reply.type() != QDBusMessage::ErrorMessage;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<uint> keys;
    for (const QString& name : app.arguments().mid(1)) {
        keys << keysym(name);
        if (!keys.last()) {
            fprintf(stderr, "mutter_keys: unknown key %s\n", qPrintable(name));
            return 2;
        }
    }
    if (keys.isEmpty()) {
        fprintf(stderr, "usage: mutter_keys MODIFIER... KEY\n");
        return 2;
    }
    QDBusInterface desktop(Service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), Service);
    const QDBusReply<QDBusObjectPath> path = desktop.call(QStringLiteral("CreateSession"));
    if (!path.isValid()) {
        fprintf(stderr, "mutter_keys: CreateSession: %s\n", qPrintable(path.error().message()));
        return 1;
    }
    QDBusInterface session(Service, path.value().path(), Service + QStringLiteral(".Session"));
    if (!call(session, "Start"))
        return 1;
    bool ok = true;
    for (uint key : std::as_const(keys))
        ok = ok && call(session, "NotifyKeyboardKeysym", { key, true });
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        ok = call(session, "NotifyKeyboardKeysym", { *key, false }) && ok;
    call(session, "Stop");
    return ok ? 0 : 1;
}
