// pondrel - tray launcher. SPDX-License-Identifier: MIT
// sway (and the compositors that speak its IPC): keys bound at run time over the IPC socket.
//
// Each key is bound to "nop pondrel <key>", and the tray hears the key through sway's binding
// events, rather than binding it to "exec pondrel SCRIPT run": no process starts per key,
// the task runs in the running tray under its rules (a key pressed during a run does not
// nest), and a binding a crashed tray left behind runs nothing.
//
// sway replaces a binding of its configuration without a word when the same key is bound at
// run time; the configuration's bindings are therefore read first (get_config, and the files
// it includes by absolute path), and a key the configuration binds is reported, not taken.
// A reload of the configuration drops the bindings made at run time: they are made again.
#include "platform/uHotkeyNames_linux.h"
#include "platform/uHotkeys_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// i3's IPC, as sway speaks it: "i3-ipc", the payload's length and the message type, both
// 32 bits in the machine's own order, then the payload.
const QByteArray Magic = QByteArrayLiteral("i3-ipc");
constexpr int HeaderSize = 14;
constexpr quint32 RunCommand = 0;
constexpr quint32 Subscribe = 2;
constexpr quint32 GetConfig = 9;
constexpr quint32 EventBit = 0x80000000u;
constexpr quint32 WorkspaceEvent = EventBit | 0;
constexpr quint32 BindingEvent = EventBit | 5;

QByteArray message(quint32 type, const QByteArray& payload)
{
    QByteArray bytes = Magic;
    const quint32 header[2] = { quint32(payload.size()), type };
    bytes.append(reinterpret_cast<const char*>(header), sizeof header);
    return bytes + payload;
}

// Takes the messages that have arrived in full from the front of buffer.
QList<QPair<quint32, QByteArray>> takeMessages(QByteArray& buffer)
{
    QList<QPair<quint32, QByteArray>> messages;
    while (buffer.size() >= HeaderSize && buffer.startsWith(Magic)) {
        quint32 header[2];
        memcpy(header, buffer.constData() + Magic.size(), sizeof header);
        if (buffer.size() < HeaderSize + qsizetype(header[0]))
            break;
        messages.append({ header[1], buffer.mid(HeaderSize, header[0]) });
        buffer.remove(0, HeaderSize + header[0]);
    }
    return messages;
}

} // namespace

QString swayComboKey(const QString& combo)
{
    static const QHash<QString, QString> aliases
        = { { "control", "ctrl" }, { "alt", "mod1" }, { "super", "mod4" }, { "caps", "lock" } };
    QStringList parts = combo.toLower().split(u'+', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString key = parts.takeLast();
    for (QString& part : parts)
        part = aliases.value(part, part);
    parts.sort();
    parts.removeDuplicates();
    parts << key;
    return parts.join(u'+');
}

QString swayCombo(QKeyCombination key)
{
    return keyInWords(key, { "ctrl+", "mod1+", "mod4+", "shift+" });
}

QHash<QString, QString> swayConfigBindings(const QString& config)
{
    QHash<QString, QString> bindings;
    QHash<QString, QString> variables;
    int depth = 0;
    const auto substitute = [&variables](QString text) {
        // The longest names first, so that $mod does not eat $modifier.
        QStringList names = variables.keys();
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& name : names)
            text.replace(name, variables.value(name));
        return text;
    };
    std::function<void(const QString&, int, bool)> parse = [&](const QString& text, int includes, bool inBindBlock) {
        QString joined = text;
        joined.replace(QRegularExpression(QStringLiteral("\\\\\\n")), QString());
        for (QString line : joined.split(u'\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line == u'}') {
                if (inBindBlock && depth == 1)
                    inBindBlock = false;
                depth = qMax(0, depth - 1);
                continue;
            }
            QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
            const QString first = words.first();
            if (line.endsWith(u'{')) {
                if (depth == 0 && first == u"bindsym" && words.size() == 2)
                    inBindBlock = true;
                ++depth;
                continue;
            }
            if (first == u"set" && words.size() >= 3 && words.at(1).startsWith(u'$') && depth == 0) {
                variables.insert(words.at(1), substitute(words.mid(2).join(u' ')));
                continue;
            }
            if (first == u"include" && depth == 0 && includes < 8) {
                QString path = substitute(words.mid(1).join(u' '));
                if (path.startsWith(u"~/"))
                    path = QDir::homePath() + path.mid(1);
                if (!QDir::isAbsolutePath(path))
                    continue;
                const QFileInfo pattern(path);
                const QDir dir = pattern.dir();
                for (const QString& name : dir.entryList({ pattern.fileName() }, QDir::Files, QDir::Name)) {
                    QFile file(dir.filePath(name));
                    if (file.open(QIODevice::ReadOnly))
                        parse(QString::fromUtf8(file.readAll()), includes + 1, false);
                }
                continue;
            }
            if (inBindBlock && depth == 1)
                words.prepend(QStringLiteral("bindsym"));
            else if (depth != 0 || first != u"bindsym")
                continue;
            words.removeFirst();
            while (!words.isEmpty() && words.first().startsWith(QStringLiteral("--")))
                words.removeFirst();
            if (words.isEmpty())
                continue;
            const QString combo = swayComboKey(substitute(words.takeFirst()));
            bindings.insert(combo, substitute(words.join(u' ')));
        }
    };
    parse(config, 0, false);
    return bindings;
}

namespace {

// A connection to sway's socket that never waits: what cannot be written at once goes out
// when the socket takes it; what arrives is handed on as it comes.
class TIpcConnection {
public:
    using Reader = std::function<void(QByteArray& buffer)>;

    TIpcConnection(const QString& path, Reader read)
        : m_read(std::move(read))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return;
        memcpy(address.sun_path, name.constData(), name.size());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close();
            return;
        }
        m_readable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        m_writable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
        m_writable->setEnabled(false);
        QObject::connect(m_readable.get(), &QSocketNotifier::activated, [this] { readAll(); });
        QObject::connect(m_writable.get(), &QSocketNotifier::activated, [this] { writeOut(); });
    }

    ~TIpcConnection() { close(); }

    bool isOpen() const { return m_fd >= 0; }

    void send(const QByteArray& bytes)
    {
        m_out += bytes;
        writeOut();
    }

private:
    void writeOut()
    {
        while (m_fd >= 0 && !m_out.isEmpty()) {
            const ssize_t n = ::send(m_fd, m_out.constData(), m_out.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                close();
                return;
            }
            m_out.remove(0, n);
        }
        if (m_writable)
            m_writable->setEnabled(!m_out.isEmpty());
    }

    void readAll()
    {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_in.append(chunk, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                close();
            break;
        }
        m_read(m_in);
    }

    // sway has gone: nothing is bound any more, and nothing is heard.
    void close()
    {
        // Possibly from inside a notifier's own signal: they go once it has returned.
        for (auto* notifier : { &m_readable, &m_writable })
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    Reader m_read;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QByteArray m_out;
    QByteArray m_in;
};

class TSwayHotkeys final : public THotkeys {
public:
    // Replies come in the order of the requests; events come on a connection of their own.
    explicit TSwayHotkeys(const QString& socketPath, QObject* parent)
        : THotkeys(parent)
        , m_commands(socketPath, [this](QByteArray& buffer) { readReplies(buffer); })
        , m_events(socketPath, [this](QByteArray& buffer) { readEvents(buffer); })
    {
        m_events.send(message(Subscribe, R"(["workspace","binding"])"));
        askConfig();
    }

    bool isOpen() const { return m_commands.isOpen() && m_events.isOpen(); }

    QString mechanism() const override { return QStringLiteral("sway"); }

protected:
    void bindKey(const THotkey& key) override { m_unbound.insert(key.id); }

    void releaseKey(const THotkey& key) override
    {
        m_unbound.remove(key.id);
        const QString combo = m_bound.take(key.id);
        if (!combo.isEmpty())
            send(RunCommand, QStringLiteral("unbindsym --no-repeat %1").arg(combo), {});
    }

    void commit() override { bindWaiting(); }

private:
    struct TPending {
        quint32 type;
        QString id;
    };

    void send(quint32 type, const QString& payload, const QString& id)
    {
        m_pending.enqueue({ type, id });
        m_commands.send(message(type, payload.toUtf8()));
    }

    // The configuration is read afresh at the start and after every reload: the keys are
    // bound once it is there.
    void askConfig()
    {
        m_haveConfig = false;
        send(GetConfig, {}, {});
    }

    void bindWaiting()
    {
        if (!m_haveConfig)
            return;
        for (const QString& id : std::exchange(m_unbound, {})) {
            const THotkey* key = find(id);
            if (!key)
                continue;
            const QString combo = swayCombo(key->key);
            if (combo.isEmpty()) {
                emit failed(id, QCoreApplication::translate("platform", "sway has no name for this key"));
                continue;
            }
            const QString command = m_configBindings.value(swayComboKey(combo));
            if (!command.isNull()) {
                emit failed(id,
                    QCoreApplication::translate("platform", "sway's configuration binds it to \"%1\"").arg(command));
                continue;
            }
            m_bound.insert(id, combo);
            send(RunCommand, QStringLiteral("bindsym --no-repeat %1 nop pondrel %1").arg(combo), id);
        }
    }

    void readReplies(QByteArray& buffer)
    {
        for (const auto& [type, payload] : takeMessages(buffer)) {
            if (m_pending.isEmpty())
                break;
            const TPending pending = m_pending.dequeue();
            const QJsonDocument reply = QJsonDocument::fromJson(payload);
            if (pending.type == GetConfig) {
                m_configBindings = swayConfigBindings(reply.object().value(u"config").toString());
                m_haveConfig = true;
                bindWaiting();
            } else if (!pending.id.isEmpty()) {
                const QJsonObject result = reply.array().at(0).toObject();
                if (!result.value(u"success").toBool() && find(pending.id)) {
                    m_bound.remove(pending.id);
                    emit failed(pending.id,
                        QCoreApplication::translate("platform", "sway refused it (%1)")
                            .arg(result.value(u"error").toString()));
                }
            }
        }
    }

    void readEvents(QByteArray& buffer)
    {
        for (const auto& [type, payload] : takeMessages(buffer)) {
            const QJsonObject event = QJsonDocument::fromJson(payload).object();
            if (type == BindingEvent) {
                const QString command = event.value(u"binding").toObject().value(u"command").toString();
                for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
                    if (command == QStringLiteral("nop pondrel ") + it.value())
                        emit pressed(it.key());
            } else if (type == WorkspaceEvent && event.value(u"change").toString() == u"reload") {
                for (const QString& id : m_bound.keys())
                    m_unbound.insert(id);
                m_bound.clear();
                askConfig();
            }
        }
    }

    QQueue<TPending> m_pending;
    bool m_haveConfig = false;
    QHash<QString, QString> m_configBindings;
    // The keys bound now, by id, with their combinations, and those waiting to be bound.
    QHash<QString, QString> m_bound;
    QSet<QString> m_unbound;
    TIpcConnection m_commands;
    TIpcConnection m_events;
};

} // namespace

std::unique_ptr<THotkeys> createSwayHotkeys(QObject* parent)
{
    const QString socketPath = qEnvironmentVariable("SWAYSOCK");
    // Under Xwayland the keys are the X server's.
    if (socketPath.isEmpty() || QGuiApplication::platformName() == u"xcb")
        return nullptr;
    auto hotkeys = std::make_unique<TSwayHotkeys>(socketPath, parent);
    if (!hotkeys->isOpen())
        return nullptr;
    return hotkeys;
}

} // namespace platform
