// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The text-file rules of task scripts and task lists on any bytes: decoding by the
// byte-order mark against a hand-made decoder, line splitting against a plain
// formulation, the file reader against the in-memory rules, and the writer's round trip.
#include "FuzzCommon.h"

#include "platform/uTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QChar Bom(0xFEFF);

QString utf16(QByteArrayView bytes, bool bigEndian)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        text += QChar(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    if (bytes.size() % 2)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

QString utf8(QByteArrayView bytes)
{
    // QString::fromUtf8 swallows a leading mark; here it is text.
    return QString::fromUtf8(QByteArray("x") + bytes.toByteArray()).mid(1);
}

QString expectedDecode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return utf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(bytes.sliced(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(bytes.sliced(2), true);
    return utf8(bytes);
}

QStringList expectedLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

const QString& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pondrel-fuzz-text-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = textfile::decode(bytes);
    const QString wanted = expectedDecode(bytes);
    FUZZ_CHECK(text == wanted, "bytes", bytes, "decoded", text, "expected", wanted);

    const QStringList lines = textfile::splitLines(text);
    for (const QString& line : lines)
        FUZZ_CHECK(
            !line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), "text", text, "lines", lines);
    const QStringList plain = expectedLines(text);
    FUZZ_CHECK(lines == plain, "text", text, "lines", lines, "expected", plain);

    // Also when the same text is made of lines (as text, any further mark is kept).
    const QString joined = lines.join(QStringLiteral("\r\n"));
    FUZZ_CHECK(
        textfile::splitLines(joined) == lines || (!lines.isEmpty() && lines.constLast().isEmpty()), "lines", lines);

    const QString path = folder() + QStringLiteral("/script.pnts");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QStringList read = textfile::readLines(path);
    FUZZ_CHECK(read == lines, "bytes", bytes, "read", read, "expected", lines);

    // The writer keeps every line that UTF-8 can carry. Lone surrogates cannot be written
    // as UTF-8, and a first line that begins with a mark loses that one mark on reading.
    textfile::writeLines(path, lines);
    QStringList carried;
    for (const QString& line : lines)
        carried.append(utf8(line.toUtf8()));
    if (!carried.isEmpty() && carried.constFirst().startsWith(Bom))
        carried.first().remove(0, 1);
    const QStringList back = textfile::readLines(path);
    FUZZ_CHECK(back == carried, "lines", lines, "read back", back, "expected", carried);
    return 0;
}
