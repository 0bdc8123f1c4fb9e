// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// A key that runs a task from anywhere while the tray runs.
struct THotkey {
    // Unique within a set and stable while the task keeps its key: the desktops that keep
    // keys in their own settings (KDE, GNOME) know the key by it.
    QString id;
    QKeyCombination key;
    // The task's name, as the desktop's shortcut settings show it.
    QString title;
    // The task's script, for the desktops that run a command of their own on the key.
    QString scriptPath;

    friend bool operator==(const THotkey& a, const THotkey& b)
    {
        return a.id == b.id && a.key == b.key && a.title == b.title && a.scriptPath == b.scriptPath;
    }
    friend bool operator!=(const THotkey& a, const THotkey& b) { return !(a == b); }
};

// The global keys of this session, bound through the mechanism its desktop offers: one
// back-end per mechanism (a passive grab on X11, sway's IPC, KDE's global-accelerator
// service, GNOME's custom shortcuts, RegisterHotKey on Windows), chosen at run time as the
// tray host is. Callers know nothing of the mechanism behind it.
class THotkeys : public QObject {
    Q_OBJECT

public:
    // The back-end for this session, or null where the desktop offers none.
    static std::unique_ptr<THotkeys> create(QObject* parent = nullptr);
    ~THotkeys() override;

    // A short name of the mechanism, for messages and logs ("X11", "sway", ...).
    virtual QString mechanism() const = 0;

    // Makes the bound keys exactly these: new ones are bound, changed ones bound anew,
    // keys no longer listed released; an unchanged set costs nothing.
    void setHotkeys(const QList<THotkey>& keys);
    // Releases every key (Exit, the end of the session).
    void releaseAll() { setHotkeys({}); }
    // What is bound now, as last set.
    const QList<THotkey>& hotkeys() const { return m_keys; }
    // The bound key with this id, or null.
    const THotkey* find(const QString& id) const;

signals:
    // The key was pressed (once per press: held keys do not repeat).
    void pressed(const QString& id);
    // The desktop would not bind the key (another program holds it, ...), in words for the
    // user. Said again each time the key is bound anew.
    void failed(const QString& id, const QString& reason);
    // The desktop binds the key under another combination than the one asked for (the user
    // chose another in the desktop's own settings or dialog).
    void rebound(const QString& id, QKeyCombination key);

protected:
    explicit THotkeys(QObject* parent = nullptr);

    // One key at a time, from setHotkeys(); releases come before binds. commit() follows
    // every round that changed something, for back-ends that write the whole set at once.
    virtual void bindKey(const THotkey& key) = 0;
    virtual void releaseKey(const THotkey& key) = 0;
    virtual void commit() { }

private:
    QList<THotkey> m_keys;
};

} // namespace platform
