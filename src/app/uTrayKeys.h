// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace platform {
class THotkeys;
}
class QFileSystemWatcher;

// The current task list's keys, bound through the desktop's mechanism while the tray runs.
// The configuration and the list are watched (by the file system's events: nothing runs
// while they stay as they are) and read again shortly after either changes, so that a
// changed list moves its keys and another current list brings its own. Destroying it
// releases every key.
class TTrayKeys final : public QObject {
    Q_OBJECT

public:
    using Runner = std::function<void(const QString& scriptPath)>;

    // Binds nothing until reload(), and nothing ever where the desktop offers no mechanism
    // (hotkeys() is null then).
    TTrayKeys(QString configFile, Runner run, QObject* parent = nullptr);
    // For tests: the keys go through this back-end.
    TTrayKeys(QString configFile, Runner run, std::unique_ptr<platform::THotkeys> hotkeys, QObject* parent = nullptr);
    ~TTrayKeys() override;

    // Reads the configuration and the current list again now, and binds what they say.
    void reload();
    // Releases every key, for good (the tray ends).
    void releaseAll();

    platform::THotkeys* hotkeys() const { return m_hotkeys.get(); }
    // The keys that work under another combination than the list's, because the desktop
    // or the user bound them so, by the list's key text.
    const QHash<QString, QKeyCombination>& reboundKeys() const { return m_rebound; }
    // Whether a key's task is running now.
    bool running() const { return m_running; }

signals:
    // Something the user is told once: a key left out, or one the desktop would not bind.
    void problem(const QString& text);

private:
    void keyPressed(const QString& id);
    void keyFailed(const QString& id, const QString& reason);
    void watch(const QString& listFile);
    void tell(const QString& text);

    QString m_configFile;
    Runner m_run;
    std::unique_ptr<platform::THotkeys> m_hotkeys;
    // Made only where keys can be bound: it holds a handle of the system's.
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_settle;
    QSet<QString> m_told;
    QHash<QString, QKeyCombination> m_rebound;
    bool m_running = false;
    bool m_released = false;
};
