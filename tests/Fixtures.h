// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// Items that look like text files by name but are none, or are far too large: what the
// readers must refuse at once instead of hanging or eating memory. Each maker replaces what
// is at path and says whether it succeeded.

#include <QFile>
#include <QString>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// A sparse file of size bytes: it takes no room on disk.
inline bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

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
