// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniFile.h"

#include "platform/uFileError.h"
#include "platform/uTextFile.h"

#include <QFileInfo>

bool ini::readFile(const QString& path, qint32 bufferSize, QByteArray& buffer)
{
    // A folder is no file, as a missing path is. isDir() asks first: its one look answers
    // exists() too, and the reader's own questions.
    const QFileInfo look(path);
    if (look.isDir() || !look.exists())
        return false;
    try {
        buffer = textfile::readBytes(path, look, MaxFileSize, bufferSize > 0 ? bufferSize : 0);
    } catch (const EFileError&) {
        // Gone between the test and the read: still no file.
        if (!QFileInfo::exists(path))
            return false;
        throw;
    }
    return true;
}
