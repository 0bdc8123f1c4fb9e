// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The text-file rules of task scripts and task lists.
namespace textfile {

// Largest file the readers accept. Task lists and scripts are small; the bound keeps a
// device file such as /dev/zero from hanging the reader or eating memory.
constexpr qint64 MaxTextFileSize = 64 * 1024 * 1024;

// Reads the whole file: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects the
// encoding and is dropped, text without one is UTF-8; lines end at CR LF, LF or CR, and
// a line end after the last line makes no extra empty line.
// Throws EFileError ("Unable to open file ...") when the file cannot be opened or read.
QStringList readLines(const QString& path);

// How many bytes readBytes asks the system for at a time, unless told otherwise.
constexpr qint64 ReadChunkSize = 64 * 1024;

// The one way pondrel reads a file: all of its bytes, at most maxSize of them, in reads of
// at most chunkSize bytes (0: as many as the file holds). Throws EFileError ("Unable to open
// file ...") when the file cannot be opened or read, is larger than maxSize ("File is too
// large"), or is neither a regular file nor a folder ("Not a regular file": a fifo, a
// device, a socket).
QByteArray readBytes(const QString& path, qint64 maxSize = MaxTextFileSize, qint64 chunkSize = ReadChunkSize);
// The same, for a caller that has looked at the path already: look is its QFileInfo, whose
// cached answers spare a second look.
QByteArray readBytes(const QString& path, const QFileInfo& look, qint64 maxSize, qint64 chunkSize);

// Calls onLine(begin, length) for every line of the text, in order: lines end at CR LF, LF or
// CR, and a line end after the last line makes no extra line. For bytes (char) and for
// decoded text (char16_t) alike.
template <typename Char, typename OnLine> void forEachLine(const Char* text, qsizetype size, OnLine&& onLine)
{
    const Char* const end = text + size;
    const Char* lineStart = text;
    const auto lineEndAt = [&](const Char* at) {
        if (at < lineStart) // the LF of a CR LF already taken
            return;
        onLine(lineStart, at - lineStart);
        lineStart = (*at == Char('\r') && at + 1 < end && at[1] == Char('\n')) ? at + 2 : at + 1;
    };
    const Char* p = text;
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        // Sixteen bytes at a time: line ends are a few in every fifty bytes.
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (; p + 16 <= end; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            auto mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            for (; mask; mask &= mask - 1)
                lineEndAt(p + __builtin_ctz(mask));
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == Char('\r') || *p == Char('\n'))
            lineEndAt(p);
    }
    if (lineStart < end)
        onLine(lineStart, end - lineStart);
}

// Splits decoded text into lines by the rules above.
QStringList splitLines(const QString& text);
// Decodes bytes by their byte-order mark (dropped) or as UTF-8.
QString decode(const QByteArray& bytes);

// Writes every line as UTF-8 without a byte-order mark, each ended by CR LF; an empty
// list gives an empty file. The file is replaced as a whole: the new content goes to a
// temporary file beside it that is renamed over the old one, so a failure leaves the old
// file as it was. Throws EFileError ("Unable to create file ...").
void writeLines(const QString& path, const QStringList& lines);

// Replaces the file with the bytes, the same way as writeLines.
void writeBytes(const QString& path, const QByteArray& bytes);

// The one way pondrel writes a file: `write` fills an unbuffered device (false when a
// write failed), which then replaces the file as a whole, or leaves it as it was. Throws
// EFileError ("Unable to create file ...") with the reason the system gives.
void replaceFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// Writes all of the bytes, going on after a short write so that the reason it fell short
// (a full disk, the file size limit) becomes the device's error. False on failure.
bool writeFully(QIODevice& device, const char* data, qint64 size);

} // namespace textfile
