// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace platform {

// What tells one version of a file from another without reading it: a file replaced
// (a new file id), rewritten (a new modification time) or cut short (a new size).
struct TFileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    qint64 changedNs = 0; // status change time, where the system has one
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const TFileStamp& other) const;
    bool operator!=(const TFileStamp& other) const { return !(*this == other); }
};

// The stamp of the file as it is now; links are followed.
TFileStamp fileStamp(const QString& path);

// Whether the file changed so lately that a change within the file system's clock step
// could still follow unseen: such a stamp proves nothing yet.
bool isRecent(const TFileStamp& stamp);

// A value made from a file's content, kept while the file stays as it was.
template <typename T> class TFileCache {
public:
    // The value for the file at path: the kept one while the file is unchanged, else what
    // read(path) gives now. Whatever read throws leaves the cache empty.
    template <typename Read> const T& get(const QString& path, Read read)
    {
        const TFileStamp stamp = fileStamp(path);
        if (m_value && path == m_path && stamp == m_stamp && !isRecent(stamp)) {
            m_fresh = false;
            return *m_value;
        }
        m_value.reset();
        m_value = read(path);
        m_path = path;
        m_stamp = stamp;
        m_fresh = true;
        return *m_value;
    }

    // Whether the last get() read the file.
    bool fresh() const { return m_fresh; }
    void clear() { m_value.reset(); }

private:
    std::optional<T> m_value;
    QString m_path;
    TFileStamp m_stamp;
    bool m_fresh = false;
};

} // namespace platform
