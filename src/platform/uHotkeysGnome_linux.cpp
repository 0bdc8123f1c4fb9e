// pondrel - tray launcher. SPDX-License-Identifier: MIT
// GNOME on Wayland (43 has no global-shortcut portal): one of GNOME's own custom keyboard
// shortcuts per key, which gnome-settings-daemon binds through the shell and the user sees
// in Settings > Keyboard. Each runs "pondrel SCRIPT run", so the key works as the desktop's
// own shortcut: it starts a pondrel of its own that hands the run over.
//
// The entries live under pondrel's own paths (…/custom-keybindings/pondrel-N/); the list of
// paths keeps the user's entries as they are, in their order. They go when the tray ends;
// entries a crash left are taken over at the next start.
//
// GSettings through GIO, loaded at run time: GIO is on every GNOME system and Qt's event loop
// runs GLib's, so the writes go out to dconf without a process per value and without waiting.
#include "platform/uHotkeyNames_linux.h"
#include "platform/uHotkeys_p.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>
#include <QSet>

namespace platform {

namespace {

const char MediaKeysSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
const char EntrySchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char ListKey[] = "custom-keybindings";
const QString EntryFolder = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
const QString OwnPrefix = EntryFolder + QStringLiteral("pondrel-");

// The few GLib and GIO functions used, with GLib's types spelt out.
struct TGio {
    using Settings = void;
    void* (*schemaSourceGetDefault)();
    void* (*schemaSourceLookup)(void* source, const char* id, int recursive);
    void (*schemaUnref)(void* schema);
    Settings* (*settingsNew)(const char* schema);
    Settings* (*settingsNewWithPath)(const char* schema, const char* path);
    char** (*getStrv)(Settings* settings, const char* key);
    int (*setStrv)(Settings* settings, const char* key, const char* const* value);
    int (*setString)(Settings* settings, const char* key, const char* value);
    void (*reset)(Settings* settings, const char* key);
    void (*sync)();
    void (*objectUnref)(void* object);
    void (*strfreev)(char** strv);

    bool load()
    {
        QLibrary gio(QStringLiteral("gio-2.0"), 0);
        if (!gio.load())
            return false;
        bool ok = true;
        const auto get = [&gio, &ok](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(gio.resolve(name));
            ok = ok && function;
        };
        get(schemaSourceGetDefault, "g_settings_schema_source_get_default");
        get(schemaSourceLookup, "g_settings_schema_source_lookup");
        get(schemaUnref, "g_settings_schema_unref");
        get(settingsNew, "g_settings_new");
        get(settingsNewWithPath, "g_settings_new_with_path");
        get(getStrv, "g_settings_get_strv");
        get(setStrv, "g_settings_set_strv");
        get(setString, "g_settings_set_string");
        get(reset, "g_settings_reset");
        get(sync, "g_settings_sync");
        get(objectUnref, "g_object_unref");
        get(strfreev, "g_strfreev");
        return ok;
    }

    bool hasSchema(const char* id) const
    {
        void* source = schemaSourceGetDefault();
        void* schema = source ? schemaSourceLookup(source, id, 1) : nullptr;
        if (schema)
            schemaUnref(schema);
        return schema;
    }
};

} // namespace

QString gnomeAccelerator(QKeyCombination key)
{
    return keyInWords(key, { "<Control>", "<Alt>", "<Super>", "<Shift>" });
}

QString shellQuoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

namespace {

class TGnomeHotkeys final : public THotkeys {
public:
    TGnomeHotkeys(const TGio& gio, QObject* parent)
        : THotkeys(parent)
        , m_gio(gio)
        , m_settings(gio.settingsNew(MediaKeysSchema))
    {
        // Entries a crash left behind are reused, then dropped in the first round if
        // there are more of them than keys.
        for (const QString& path : readList())
            if (path.startsWith(OwnPrefix))
                m_spare << path;
    }

    ~TGnomeHotkeys() override
    {
        if (!m_paths.isEmpty() || !m_spare.isEmpty()) {
            releaseAll();
            dropSpare();
        }
        m_gio.sync();
        m_gio.objectUnref(m_settings);
    }

    QString mechanism() const override { return QStringLiteral("GNOME"); }

protected:
    void bindKey(const THotkey& key) override
    {
        const QString accelerator = gnomeAccelerator(key.key);
        if (accelerator.isEmpty()) {
            emit failed(key.id, QCoreApplication::translate("platform", "GNOME has no name for this key"));
            return;
        }
        QString path = m_paths.value(key.id);
        if (path.isEmpty())
            path = m_spare.isEmpty() ? newPath() : m_spare.takeFirst();
        m_paths.insert(key.id, path);
        const QString command = shellQuoted(QCoreApplication::applicationFilePath()) + u' '
            + shellQuoted(key.scriptPath) + QStringLiteral(" run");
        withEntry(path, [&](void* entry) {
            m_gio.setString(entry, "name", QStringLiteral("pondrel: %1").arg(key.title).toUtf8().constData());
            m_gio.setString(entry, "command", command.toUtf8().constData());
            m_gio.setString(entry, "binding", accelerator.toUtf8().constData());
        });
    }

    void releaseKey(const THotkey& key) override
    {
        const QString path = m_paths.value(key.id);
        // The key itself comes again at once when only its task changed.
        if (!path.isEmpty())
            m_released << path;
    }

    void commit() override
    {
        QSet<QString> live;
        for (const THotkey& key : hotkeys())
            if (m_paths.contains(key.id))
                live.insert(m_paths.value(key.id));
        for (auto it = m_paths.begin(); it != m_paths.end();)
            it = live.contains(it.value()) ? std::next(it) : m_paths.erase(it);
        dropSpare();

        // The user's entries stay where they are; pondrel's new ones go at the end.
        const QStringList before = readList();
        QStringList after;
        for (const QString& path : before)
            if (!path.startsWith(OwnPrefix) || live.contains(path))
                after << path;
        for (const QString& path : std::as_const(live))
            if (!after.contains(path))
                after << path;
        if (after != before)
            writeList(after);
        for (const QString& path : std::exchange(m_released, {}))
            if (!live.contains(path))
                clearEntry(path);
        if (live.isEmpty())
            m_gio.sync();
    }

private:
    QStringList readList() const
    {
        QStringList list;
        char** paths = m_gio.getStrv(m_settings, ListKey);
        for (char** path = paths; path && *path; ++path)
            list << QString::fromUtf8(*path);
        m_gio.strfreev(paths);
        return list;
    }

    void writeList(const QStringList& list)
    {
        QList<QByteArray> bytes;
        for (const QString& path : list)
            bytes << path.toUtf8();
        QList<const char*> strv;
        for (const QByteArray& path : bytes)
            strv << path.constData();
        strv << nullptr;
        m_gio.setStrv(m_settings, ListKey, strv.constData());
    }

    // A path for a new entry, under pondrel's name and not in the list.
    QString newPath()
    {
        const QStringList taken = readList() + m_paths.values() + m_spare;
        for (int n = 1;; ++n) {
            const QString path = QStringLiteral("%1%2/").arg(OwnPrefix).arg(n);
            if (!taken.contains(path))
                return path;
        }
    }

    void dropSpare()
    {
        if (m_spare.isEmpty())
            return;
        const QStringList spare = std::exchange(m_spare, {});
        QStringList list = readList();
        for (const QString& path : spare)
            list.removeAll(path);
        writeList(list);
        for (const QString& path : spare)
            clearEntry(path);
    }

    void clearEntry(const QString& path)
    {
        withEntry(path, [this](void* entry) {
            for (const char* key : { "name", "command", "binding" })
                m_gio.reset(entry, key);
        });
    }

    template <typename F> void withEntry(const QString& path, F&& write)
    {
        void* entry = m_gio.settingsNewWithPath(EntrySchema, path.toUtf8().constData());
        write(entry);
        m_gio.objectUnref(entry);
    }

    TGio m_gio;
    void* m_settings;
    // The entry of each bound key, by id; entries of an earlier run not yet reused; entries
    // of keys released in this round.
    QHash<QString, QString> m_paths;
    QStringList m_spare;
    QStringList m_released;
};

} // namespace

std::unique_ptr<THotkeys> createGnomeHotkeys(QObject* parent)
{
    const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("GNOME"));
    const bool wayland
        = qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!gnome || !wayland)
        return nullptr;
    TGio gio;
    if (!gio.load() || !gio.hasSchema(MediaKeysSchema) || !gio.hasSchema(EntrySchema))
        return nullptr;
    return std::make_unique<TGnomeHotkeys>(gio, parent);
}

} // namespace platform
