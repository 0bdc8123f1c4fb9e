// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// Items that look like text files by name but are none, or are far too large: what the
// readers must refuse at once instead of hanging or eating memory. Each maker replaces what
// is at path and says whether it succeeded.

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include "HeldOpen.h"

#include <optional>
#else
#include <sys/stat.h>
#endif

// A sparse file of size bytes: it takes no room on disk.
inline bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// A file that exists and cannot be read, for the span of one scope: a link to
// /proc/self/mem, whose reading fails from its start (EIO), for root too; on Windows, a file
// of the given content that another program holds open without sharing (a null content
// keeps the file that is there).
class UnreadableFile final {
public:
    explicit UnreadableFile(const QString& path, const QByteArray& content = QByteArray("[s]\r\nk=2\r\n"))
    {
#ifdef Q_OS_WIN
        if (!content.isNull()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
                return;
        }
        m_held.emplace(path);
        m_ready = m_held->active();
#else
        Q_UNUSED(content);
        QFile::remove(path);
        m_ready = QFile::link(QStringLiteral("/proc/self/mem"), path);
#endif
    }
    bool ready() const
    {
        return m_ready;
    }

private:
    bool m_ready = false;
#ifdef Q_OS_WIN
    std::optional<HeldOpen> m_held;
#endif
};

#ifndef Q_OS_WIN
// A link to /dev/zero, which never ends.
inline bool makeDeviceLink(const QString& path)
{
    QFile::remove(path);
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A fifo with no writer: opening it to read would block for ever.
inline bool makeFifo(const QString& path)
{
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}
#endif
