// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "config/uIniSyntax.h"
#include "platform/uTextFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <memory>

// The INI engine's file access: reading a file into one buffer and the chunked writer that
// writes it back.
namespace ini {

// Largest file a load accepts: lines are addressed by 32-bit offsets, and the bound keeps
// a device such as /dev/zero from eating all memory.
constexpr qint64 MaxFileSize = qint64(1) << 30;

// Reads the whole file into one buffer through textfile::readBytes, bounded by MaxFileSize,
// in chunks of the engine's buffer size. Returns false when there is no file at the path
// (a folder counts as none).
bool readFile(const QString& path, qint32 bufferSize, QByteArray& buffer);

// Writes the output through a buffer of the engine's buffer size. Pieces that follow each
// other in memory, as the untouched lines of a file do with their line ends, are joined;
// long runs go out straight from where they lie, in writes of at most the buffer's size.
class TChunkWriter final {
public:
    TChunkWriter(QIODevice& file, qint64 capacity)
        : m_file(file)
        , m_capacity(capacity)
        , m_chunk(new char[size_t(capacity)])
    {
    }

    void put(const char* data, qint64 size)
    {
        if (size == 0)
            return;
        if (m_run && m_run + m_runSize == data) {
            m_runSize += size;
            return;
        }
        flushRun();
        m_run = data;
        m_runSize = size;
    }

    // CR LF: taken from the source when it stands there already, so that the run goes on.
    void putLineEnd(const QByteArray& source, const char* at)
    {
        const auto begin = reinterpret_cast<quintptr>(source.constData());
        const auto here = reinterpret_cast<quintptr>(at);
        if (at && here >= begin && here + LineEndSize <= begin + quintptr(source.size()) && at[0] == '\r'
            && at[1] == '\n')
            put(at, LineEndSize);
        else
            put(LineEnd, LineEndSize);
    }

    // Where the last piece ended.
    const char* end() const { return m_run ? m_run + m_runSize : nullptr; }

    bool finish()
    {
        flushRun();
        flushChunk();
        return !m_failed;
    }

private:
    static constexpr qint64 LongRun = 64 * 1024;

    void write(const char* data, qint64 size)
    {
        if (!m_failed && !textfile::writeFully(m_file, data, size))
            m_failed = true;
    }

    void flushChunk()
    {
        if (m_fill > 0)
            write(m_chunk.get(), m_fill);
        m_fill = 0;
    }

    void flushRun()
    {
        const char* data = m_run;
        qint64 size = m_runSize;
        m_run = nullptr;
        m_runSize = 0;
        if (size >= LongRun && size >= m_capacity - m_fill) {
            flushChunk();
            for (; size > 0; data += m_capacity, size -= m_capacity)
                write(data, qMin(size, m_capacity));
            return;
        }
        while (size > 0) {
            if (m_fill == m_capacity)
                flushChunk();
            const qint64 part = qMin(size, m_capacity - m_fill);
            std::memcpy(m_chunk.get() + m_fill, data, size_t(part));
            m_fill += part;
            data += part;
            size -= part;
        }
    }

    QIODevice& m_file;
    const qint64 m_capacity;
    std::unique_ptr<char[]> m_chunk;
    qint64 m_fill = 0;
    const char* m_run = nullptr;
    qint64 m_runSize = 0;
    bool m_failed = false;
};

} // namespace ini
