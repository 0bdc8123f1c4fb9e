// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The lock-file claim, for Windows and for Linux without a session bus.
#include "platform/uSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QTimer>

#include <utility>

namespace platform {

namespace {
QString requestFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("pondrel.activate"));
}
} // namespace

TSingleInstance::TSingleInstance(const QString& lockFolder, QObject* parent)
    : QObject(parent)
    , m_lockFolder(lockFolder)
{
}

TSingleInstance::~TSingleInstance() = default;

void TSingleInstance::Activate()
{
    if (m_listening)
        emit activationRequested();
    else
        m_pending = true;
}

void TSingleInstance::listen()
{
    m_listening = true;
    if (std::exchange(m_pending, false))
        QTimer::singleShot(0, this, &TSingleInstance::activationRequested);
}

bool TSingleInstance::claimWithLockFile()
{
    if (!QDir().mkpath(m_lockFolder))
        return true;
    m_claimed = QDateTime::currentDateTimeUtc();
    m_lock = std::make_unique<QLockFile>(QDir(m_lockFolder).filePath(QStringLiteral("pondrel.lock")));
    // Stale only when its process is gone, however long the tray has run.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            return true;
        QFile request(requestFile(m_lockFolder));
        if (request.open(QIODevice::WriteOnly))
            request.write(QByteArray::number(QCoreApplication::applicationPid()));
        return false;
    }
    auto* watcher = new QFileSystemWatcher({ m_lockFolder }, this);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &TSingleInstance::takeRequests);
    takeRequests(); // made before the watch began
    return true;
}

void TSingleInstance::takeRequests()
{
    const QString request = requestFile(m_lockFolder);
    const QFileInfo info(request);
    if (!info.exists())
        return;
    // One left behind by an earlier tray that ended before it saw it does not count.
    const bool current = info.lastModified().toUTC() >= m_claimed.addSecs(-1);
    QFile::remove(request);
    if (current)
        Activate();
}

} // namespace platform
