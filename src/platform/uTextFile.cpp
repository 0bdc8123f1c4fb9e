// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uTextFile.h"

#include "platform/uFileError.h"

#include "platform/uPlatform.h"
#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace textfile {

namespace {
EFileError tooLarge(const QString& path)
{
    return EFileError::openFailed(path, QCoreApplication::translate("EFileError", "File is too large"));
}
} // namespace

QByteArray readBytes(const QString& path, qint64 maxSize, qint64 chunkSize)
{
    return readBytes(path, QFileInfo(path), maxSize, chunkSize);
}

QByteArray readBytes(const QString& path, const QFileInfo& look, qint64 maxSize, qint64 chunkSize)
{
    // Opening a fifo blocks until a writer comes, reading a terminal blocks for input and
    // a device may never end: none of them is a file to read, and the GUI thread must not
    // hang on one. Folders are left to QFile, which names the fault itself. isFile() asks
    // first: its one look answers the others, where exists() alone would look separately.
    if (!look.isFile() && !look.isDir() && look.exists())
        throw EFileError::openFailed(path, QCoreApplication::translate("EFileError", "Not a regular file"));

    // Unbuffered: the bytes go straight into the result, in reads of the caller's size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFileError::openFailed(path, file.errorString());
    const qint64 expected = file.size();
    if (expected > maxSize)
        throw tooLarge(path);
    const qint64 chunk = chunkSize > 0 ? chunkSize : qMax(expected, qint64(1));

    QByteArray bytes(qsizetype(expected), Qt::Uninitialized);
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(bytes.data() + got, qMin(chunk, expected - got));
        if (n < 0)
            throw EFileError::openFailed(path, file.errorString());
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    // The size is a hint only: proc files report 0, and a file may grow while it is read.
    char more[4096];
    for (;;) {
        const qint64 n = file.read(more, sizeof more);
        if (n < 0)
            throw EFileError::openFailed(path, file.errorString());
        if (n == 0)
            break;
        if (bytes.size() + n > maxSize)
            throw tooLarge(path);
        bytes.append(more, qsizetype(n));
    }
    return bytes;
}

namespace {
QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Only the one mark at the start is dropped (by the caller); a second one is text.
    // Stateless: a cut-off last character becomes U+FFFD instead of vanishing.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const bool utf16 = encoding != QStringConverter::Utf8;
    if (!utf16 || bytes.size() % 2 == 0)
        return decoder(bytes);
    // Qt drops a lone odd byte that is all there is, but not one after other text.
    return decoder(bytes.chopped(1)) + QChar(QChar::ReplacementCharacter);
}
} // namespace

QString decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeAs(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return decodeAs(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeAs(QStringConverter::Utf16BE, view.sliced(2));
    return decodeAs(QStringConverter::Utf8, view);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    forEachLine(
        reinterpret_cast<const char16_t*>(text.utf16()), text.size(), [&lines](const char16_t* line, qsizetype length) {
            lines.append(QString(reinterpret_cast<const QChar*>(line), length));
        });
    return lines;
}

QStringList readLines(const QString& path)
{
    return splitLines(decode(readBytes(path)));
}

void replaceFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, size limit) shows in write()'s result:
    // a buffered one would be lost on the way and commit() would still succeed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError::createFailed(path, platform::createFailureReason(path, file.errorString()));
    if (!write(file) || !file.commit())
        throw EFileError::createFailed(path, platform::createFailureReason(path, file.errorString()));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    replaceFile(path, [&](QIODevice& file) { return writeFully(file, bytes.constData(), bytes.size()); });
}

bool writeFully(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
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
