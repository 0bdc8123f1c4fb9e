// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uTextFile.h"

#include "platform/uFileError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace textfile {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError::openFailed(path, file.errorString());

    // Read in chunks rather than trusting size(): device and proc files report 0.
    QByteArray bytes;
    if (file.size() > 0)
        bytes.reserve(qMin(file.size(), MaxTextFileSize) + 1);
    constexpr qint64 Chunk = 1 << 16;
    for (;;) {
        if (bytes.size() > MaxTextFileSize)
            throw EFileError::openFailed(path, QStringLiteral("File is too large"));
        const qsizetype old = bytes.size();
        bytes.resize(old + Chunk);
        const qint64 got = file.read(bytes.data() + old, Chunk);
        if (got < 0)
            throw EFileError::openFailed(path, file.errorString());
        bytes.resize(old + got);
        if (got == 0)
            break;
    }
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    const auto startsWith = [&bytes](const char* mark) { return bytes.startsWith(mark); };
    if (startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (startsWith("\xFF\xFE")) {
        QStringDecoder toUtf16(QStringDecoder::Utf16LE);
        return toUtf16(QByteArrayView(bytes).sliced(2));
    }
    if (startsWith("\xFE\xFF")) {
        QStringDecoder toUtf16(QStringDecoder::Utf16BE);
        return toUtf16(QByteArrayView(bytes).sliced(2));
    }
    return QString::fromUtf8(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = begin[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(begin + start, i - start));
        if (c == u'\r' && i + 1 < size && begin[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(begin + start, size - start));
    return lines;
}

QStringList readLines(const QString& path)
{
    return splitLines(decode(readBytes(path)));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError::createFailed(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError::createFailed(path, file.errorString());
}

void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    writeBytes(path, bytes);
}

} // namespace textfile
