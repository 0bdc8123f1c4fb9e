// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "platform/uError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// INI engine: keeps one INI file in memory as an ordered list of sections, each an
// ordered list of lines, answers reads from that copy and writes the copy back as a
// whole when it has changed.
//
// The file's bytes are kept as read, in one buffer per load; lines are slices of it, so
// lines nobody touched are written back byte for byte, whatever their encoding. Text
// becomes QString only at this interface (UTF-8).

// A colour as the toolkit stores it: 0x00BBGGRR.
using TColor = quint32;

// A text that should name a colour or an integer and does neither.
class EConvertError : public EPondrelError {
public:
    explicit EConvertError(const QString& message);
};

// A section name, key or value that the line-based file cannot hold: a line break or an
// end-of-text mark in it would turn the rest into lines, keys or sections of their own.
class EIniValueError : public EPondrelError {
public:
    explicit EIniValueError(const QString& message);
    // ""<value>" cannot be stored under "<key>": it holds a line break"
    static EIniValueError lineBreak(const QString& key, const QString& value);
    // "The key "<key>" cannot be stored: it holds a line break"
    static EIniValueError lineBreakInKey(const QString& key);
    // "The section name "<section>" cannot be stored: it holds a line break"
    static EIniValueError lineBreakInSectionName(const QString& section);
};

// True when the text holds no CR, LF or end-of-text mark (code 26).
bool IsIniStorable(const QString& text);

// One section's lines, in file order.
class TLineList final {
public:
    int count() const { return static_cast<int>(m_lines.size()); }
    QString line(int index) const;
    // The line's bytes as stored (UTF-8 unless the file held something else).
    QByteArrayView bytes(int index) const;
    void setLine(int index, const QString& text);
    void append(const QString& text);
    void removeAt(int index);
    void clear();

    // Text before the first "="; empty for a line without one.
    QString name(int index) const;
    // Text after the first "="; empty for a line without one.
    QString value(int index) const;
    // First line that has an "=" and whose name equals the key, ignoring case; -1 if none.
    int indexOfName(const QString& key) const;

    QStringList toStringList() const;

private:
    friend class TIniEngine;

    // A slice of m_source, or (high bit of size set) a line of m_owned.
    struct Line {
        quint32 offset;
        quint32 size;
    };
    static constexpr quint32 OwnedBit = 0x80000000u;

    Line makeOwned(QByteArray text);
    void setBytes(int index, QByteArray text);

    QByteArray m_source;
    std::vector<Line> m_lines;
    std::vector<QByteArray> m_owned;
};

// Inline: key lookups and the writer take every line through it.
inline QByteArrayView TLineList::bytes(int index) const
{
    const Line& entry = m_lines[size_t(index)];
    if (entry.size & OwnedBit)
        return m_owned[entry.offset];
    return QByteArrayView(m_source.constData() + entry.offset, qsizetype(entry.size));
}

// The sections, in file order; new sections are appended.
class TSectionList final {
public:
    // Where the last successful search by name succeeded; the next search starts there.
    qint32 LastFoundIndex = 0;

    int count() const { return static_cast<int>(m_entries.size()); }
    QString name(int index) const;
    QByteArrayView nameBytes(int index) const { return m_entries[size_t(index)].name; }
    TLineList& lines(int index) { return m_entries[size_t(index)].lines; }
    const TLineList& lines(int index) const { return m_entries[size_t(index)].lines; }

    // Searches cyclically from LastFoundIndex, ignoring case; -1 when there is no such section.
    int indexOf(const QString& name);

private:
    friend class TIniEngine;

    struct Entry {
        QByteArray name;
        bool asciiName = true;
        // Where the header stands in the lines' source, -1 for a section made in memory.
        qsizetype headerOffset = -1;
        TLineList lines;
    };

    void append(QByteArray name, TLineList lines, qsizetype headerOffset = -1);
    void removeAt(int index);
    void clear();
    void invalidateIndex();
    // The section whose name equals the given one, looked at first at start; -1 if none.
    int find(const QString& name, int start);

    std::vector<Entry> m_entries;
    // Names are unique (ignoring case), so a hash of the folded names finds the one
    // section a cyclic search would find. Built on demand for long lists of ASCII names.
    std::unordered_multimap<quint64, int> m_index;
    bool m_indexValid = false;
    int m_nonAsciiNames = 0;
};

class TIniEngine {
public:
    // Decides which of two sections with equal names survives a load: true keeps the
    // earlier, false the later. It receives both line lists and may change them.
    using DuplicateSectionHandler
        = std::function<bool(const QString& sectionName, TLineList& earlier, TLineList& later)>;

    explicit TIniEngine(const QString& filePath);
    virtual ~TIniEngine();

    TIniEngine(const TIniEngine&) = delete;
    TIniEngine& operator=(const TIniEngine&) = delete;

    virtual QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
    // Throws EIniValueError, changing nothing, when the section, key or value holds a line
    // break or an end-of-text mark.
    virtual void WriteString(const QString& section, const QString& key, const QString& value);
    virtual qint32 ReadInt(const QString& section, const QString& key, qint32 defaultValue);
    virtual void WriteInt(const QString& section, const QString& key, qint32 value);
    virtual bool ReadFlag(const QString& section, const QString& key, bool defaultValue);
    virtual void WriteFlag(const QString& section, const QString& key, bool value);
    virtual void ListKeyNames(const QString& section, QStringList& target);
    virtual void ListSectionNames(QStringList& target);
    virtual void ListSectionLines(const QString& section, QStringList& target);
    virtual void RemoveSection(const QString& section);
    virtual void RemoveKey(const QString& section, const QString& key);
    virtual void ListAllLines(QStringList& target);
    // Writes the file back when the copy has changed. The new content goes to a temporary
    // file beside the old one that then replaces it, so the file is always either the old
    // or the new content. Throws EFileError; HasChanged stays true then.
    virtual void UpdateFile();
    // Appends the sections of another file to the current content. Throws EFileError.
    virtual void LoadFile(const QString& path);
    // Throws EConvertError when the stored text is neither a colour name nor an integer.
    virtual TColor ReadColor(const QString& section, const QString& key, TColor defaultValue);
    virtual void WriteColor(const QString& section, const QString& key, TColor value);

    void SetFilePath(const QString& path);

    QString FilePath() const;
    bool HasChanged() const;

    TSectionList& SectionList();
    // Where the section search of the next key lookup starts.
    qint32 LastSectionIndex() const;

    // Reading options; they take effect in loads that start after they are set.
    bool DropCommentLines = false;
    bool KeyLinesOnly = false;
    bool TrimAroundEquals = false;
    bool UnquoteValues = false;
    bool TrimLineEnds = false;
    // Bounds the file I/O. A load reads the file whole into memory, unbuffered, in reads of
    // at most this many bytes (past the size the file reports, 4 KiB at a time); a write-back
    // gathers its output in a buffer of this size (or of the output's, when smaller) and
    // writes at most this many bytes at a time. 0 or less sets no bound.
    qint32 BufferSize = 524287;
    DuplicateSectionHandler OnDuplicateSection;

private:
    int FindKey(const QString& section, const QString& key, bool create, TLineList*& lines);
    void ClearSections();
    bool MergeDuplicateSections();
    void ParseBuffer(const QByteArray& buffer);

    struct Private;
    std::unique_ptr<Private> d;
};

// The toolkit's colour-to-text and text-to-colour conversions: a colour name ("clRed") or
// "$" and eight hexadecimal digits; reading also takes any integer. Throws EConvertError.
QString ColorToString(TColor color);
TColor StringToColor(const QString& text);
