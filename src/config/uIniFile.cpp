// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniFile.h"

#include "platform/uFileError.h"

#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>

bool ini::readFile(const QString& path, qint32 bufferSize, QByteArray& buffer)
{
    // A folder is no file, as a missing path is. Opening a fifo blocks until a writer comes
    // and a device may never end (or fill a gigabyte before the size bound stops it):
    // neither is a settings file, and the GUI thread must not hang on one.
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    if (info.exists() && !info.isFile())
        throw EFileError::openFailed(path, QCoreApplication::translate("EFileError", "Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!QFileInfo::exists(path))
            return false;
        throw EFileError::openFailed(path, file.errorString());
    }
    const qint64 chunk = bufferSize > 0 ? bufferSize : MaxFileSize;
    const qint64 expected = file.size();
    if (expected > MaxFileSize)
        throw EFileError::openFailed(path, QCoreApplication::translate("EFileError", "File is too large"));

    buffer = QByteArray(qsizetype(expected), Qt::Uninitialized);
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(buffer.data() + got, qMin(chunk, expected - got));
        if (n < 0)
            throw EFileError::openFailed(path, file.errorString());
        if (n == 0)
            break;
        got += n;
    }
    buffer.truncate(qsizetype(got));
    // Files that report no size (or grew meanwhile) are read on until their end.
    char more[4096];
    for (;;) {
        const qint64 n = file.read(more, sizeof more);
        if (n < 0)
            throw EFileError::openFailed(path, file.errorString());
        if (n == 0)
            break;
        if (buffer.size() + n > MaxFileSize)
            throw EFileError::openFailed(path, QCoreApplication::translate("EFileError", "File is too large"));
        buffer.append(more, qsizetype(n));
    }
    return true;
}
