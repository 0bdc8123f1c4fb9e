// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uTrayKeys.h"

#include "config/uConfig.h"
#include "platform/uHotkeys.h"
#include "platform/uPlatform.h"
#include "tasks/uTaskKeys.h"
#include "tasks/uTaskList.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopeGuard>

#include <utility>

namespace {
// Long enough for a program that writes a file in several steps to finish.
constexpr int SettleMs = 300;
} // namespace

TTrayKeys::TTrayKeys(QString configFile, Runner run, QObject* parent)
    : TTrayKeys(std::move(configFile), std::move(run), platform::THotkeys::create(), parent)
{
}

TTrayKeys::TTrayKeys(QString configFile, Runner run, std::unique_ptr<platform::THotkeys> hotkeys, QObject* parent)
    : QObject(parent)
    , m_configFile(std::move(configFile))
    , m_run(std::move(run))
    , m_hotkeys(std::move(hotkeys))
{
    if (!m_hotkeys)
        return;
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &TTrayKeys::reload);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    // Queued: a back-end may report the key from inside its event filter, and a run
    // processes events.
    connect(m_hotkeys.get(), &platform::THotkeys::pressed, this, &TTrayKeys::keyPressed, Qt::QueuedConnection);
    connect(m_hotkeys.get(), &platform::THotkeys::failed, this, &TTrayKeys::keyFailed);
    connect(m_hotkeys.get(), &platform::THotkeys::rebound, this,
        [this](const QString& id, QKeyCombination key) { m_rebound.insert(id, key); });
}

TTrayKeys::~TTrayKeys()
{
    releaseAll();
}

void TTrayKeys::reload()
{
    if (!m_hotkeys || m_released)
        return;
    QString listFile;
    QList<TTask> tasks;
    // A configuration or list that cannot be read binds no keys; the menu reports it.
    try {
        listFile = config::TSettings(m_configFile).value(config::CurrentList);
        if (!listFile.isEmpty() && platform::fileExists(listFile))
            tasks = ReadTaskList(listFile);
    } catch (const std::exception&) {
        tasks.clear();
    }
    watch(listFile);
    const TTaskKeys keys = TaskKeys(tasks);
    for (const QString& text : keys.problems)
        tell(text);
    m_hotkeys->setHotkeys(keys.keys);
}

void TTrayKeys::releaseAll()
{
    m_released = true;
    m_settle.stop();
    if (m_hotkeys)
        m_hotkeys->releaseAll();
}

// A file replaced by renaming another over it leaves the watch, and one that is gone can
// only be seen coming back through its folder: the watch is set anew after every change.
void TTrayKeys::watch(const QString& listFile)
{
    QStringList wanted;
    for (const QString& file : { m_configFile, listFile }) {
        if (file.isEmpty())
            continue;
        wanted << (QFileInfo::exists(file) ? file : QFileInfo(file).absolutePath());
    }
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString& path : watched)
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    for (const QString& path : std::as_const(wanted))
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
}

// A key pressed while its task runs is not taken again: runs never nest through keys.
void TTrayKeys::keyPressed(const QString& id)
{
    const platform::THotkey* key = m_hotkeys->find(id);
    if (!key || m_running)
        return;
    const QString scriptPath = key->scriptPath;
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    m_run(scriptPath);
}

void TTrayKeys::keyFailed(const QString& id, const QString& reason)
{
    const platform::THotkey* key = m_hotkeys->find(id);
    const QString task = key ? key->title : QString();
    tell(tr("The key \"%1\" of the task \"%2\" does not work: %3.").arg(id, task, reason));
}

void TTrayKeys::tell(const QString& text)
{
    if (m_told.contains(text))
        return;
    m_told.insert(text);
    emit problem(text);
}
