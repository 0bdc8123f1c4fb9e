// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniEngine.h"

#include "config/uIniFile.h"
#include "config/uIniLines.h"
#include "config/uIniNames.h"
#include "config/uIniSyntax.h"
#include "config/uIniValues.h"
#include "platform/uTextFile.h"

#include <QtDebug>

#include <cstring>

using namespace ini;

// Answers INI reads from memory and rewrites the file as a whole once that copy differs. The
// constructor and SetFilePath share one path: save pending changes, empty the copy, load the new
// file. Key reads, writes and removals go through FindKey, which remembers where it ended for the
// next lookup. Methods that change the copy set hasChanged; UpdateFile acts only on that flag, and
// the destructor calls it last.
struct TIniEngine::Private {
    QString filePath;
    bool hasChanged = false;
    TSectionList sections;
    // Moved by key lookups; the section list's indexOf keeps its own start in LastFoundIndex.
    qint32 lastSectionIndex = 0;
};

TIniEngine::TIniEngine(const QString& filePath)
    : d(std::make_unique<Private>())
{
    // The reading options can only be set after construction, so a file named here is loaded with
    // their defaults. With an empty path nothing is loaded, and a later SetFilePath uses the
    // options set in between.
    SetFilePath(filePath);
}

TIniEngine::~TIniEngine()
{
    // An exception leaving a destructor would end the program, so a failed save is only logged
    // here and its changes are lost. Call UpdateFile first where the failure matters.
    try {
        UpdateFile();
    } catch (const std::exception& error) {
        qWarning("pondrel: settings not saved: %s", error.what());
    } catch (...) {
        qWarning("pondrel: settings not saved");
    }
}

QString TIniEngine::FilePath() const
{
    return d->filePath;
}

bool TIniEngine::HasChanged() const
{
    return d->hasChanged;
}

// Edits made through this reference do not set hasChanged, so on their own they are not written
// back.
TSectionList& TIniEngine::SectionList()
{
    return d->sections;
}

qint32 TIniEngine::LastSectionIndex() const
{
    return d->lastSectionIndex;
}

void TIniEngine::SetFilePath(const QString& path)
{
    // Must come first: it writes to the old path. If it throws, the old path and sections are
    // still in place and can be saved again.
    UpdateFile();
    ClearSections();
    d->filePath = path;
    if (!path.isEmpty())
        LoadFile(path);
    // Clears what LoadFile may have set, so merging duplicate sections while opening a file does
    // not by itself cause a rewrite.
    d->hasChanged = false;
}

void TIniEngine::ClearSections()
{
    d->sections.clear();
}

void TIniEngine::LoadFile(const QString& path)
{
    d->lastSectionIndex = 0;
    QByteArray buffer;
    if (!readFile(path, BufferSize, buffer))
        return;
    ParseBuffer(buffer);
    if (MergeDuplicateSections())
        d->hasChanged = true;
}

// Returns the line's index, or -1 when the key is missing. lines is set whenever the section
// exists or was created, so a caller can append to it; it is null only when the section is missing
// and create is false. The pointer lasts only until the section list changes.
int TIniEngine::FindKey(const QString& section, const QString& key, bool create, TLineList*& lines)
{
    lines = nullptr;
    TSectionList& sections = d->sections;
    const int n = sections.count();
    if (n > 0) {
        const int start = (d->lastSectionIndex >= 0 && d->lastSectionIndex < n) ? d->lastSectionIndex : 0;
        // With four sections and start 1, a miss stores (1 + 4 - 1) % 4 = 0.
        const int found = sections.find(section, start);
        // Without a match the cyclic search ends on the section just before its start.
        d->lastSectionIndex = found >= 0 ? found : (start + n - 1) % n;
        if (found >= 0) {
            lines = &sections.m_entries[size_t(found)].lines;
            return findName(*lines, TName(key));
        }
    }
    if (create) {
        // The new section does not count as a change until a line is added; UpdateFile skips
        // sections without lines.
        sections.append(section.toUtf8(), TLineList());
        d->lastSectionIndex = sections.count() - 1;
        lines = &sections.m_entries.back().lines;
    }
    return -1;
}

QString TIniEngine::ReadString(const QString& section, const QString& key, const QString& defaultValue)
{
    TLineList* lines = nullptr;
    const int index = FindKey(section, key, false, lines);
    // The default stands in for a missing section or key only, not for a key stored with an empty
    // value.
    if (index < 0)
        return defaultValue;
    return utf8Text(valueOf(lines->bytes(index)));
}

void TIniEngine::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!IsIniStorable(section))
        throw EIniValueError::lineBreakInSectionName(section);
    if (!IsIniStorable(key))
        throw EIniValueError::lineBreakInKey(key);
    if (!IsIniStorable(value))
        throw EIniValueError::lineBreak(key, value);
    // An empty key is an instruction: with section and value empty too, it saves the file;
    // otherwise it removes the section and ignores the value.
    if (key.isEmpty()) {
        if (section.isEmpty() && value.isEmpty())
            UpdateFile();
        else
            RemoveSection(section);
        return;
    }
    // The whole line is compared and replaced, not just the value: writing "Size" = 1 over
    // "size=1" changes the key's spelling and marks the copy changed, while an identical line
    // causes no rewrite.
    QByteArray line = key.toUtf8();
    line += '=';
    line += value.toUtf8();
    TLineList* lines = nullptr;
    const int index = FindKey(section, key, true, lines);
    if (index < 0) {
        lines->m_lines.push_back(lines->makeOwned(std::move(line)));
        d->hasChanged = true;
    } else if (lines->bytes(index) != QByteArrayView(line)) {
        lines->setBytes(index, std::move(line));
        d->hasChanged = true;
    }
}

qint32 TIniEngine::ReadInt(const QString& section, const QString& key, qint32 defaultValue)
{
    QString text = ReadString(section, key, QString());
    // Turns the C prefix into the "$" form: "0x1F" becomes "$1F".
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = QLatin1Char('$') + text.mid(2, MaxNumberChars);
    qint32 value = 0;
    return toInt32(text, value) ? value : defaultValue;
}

void TIniEngine::WriteInt(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniEngine::ReadFlag(const QString& section, const QString& key, bool defaultValue)
{
    // Any stored integer other than 0 is true; text that is no integer gives the default.
    return ReadInt(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniEngine::WriteFlag(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniEngine::ListKeyNames(const QString& section, QStringList& target)
{
    // Names are added to what target already holds, unlike in ListSectionNames, which clears it. A
    // line without "=" adds an empty name.
    const int index = d->sections.indexOf(section);
    if (index < 0)
        return;
    const TLineList& lines = d->sections.lines(index);
    for (int i = 0; i < lines.count(); ++i)
        target.append(lines.name(i));
}

void TIniEngine::ListSectionNames(QStringList& target)
{
    target.clear();
    target.reserve(d->sections.count());
    for (int i = 0; i < d->sections.count(); ++i)
        target.append(d->sections.name(i));
}

void TIniEngine::ListSectionLines(const QString& section, QStringList& target)
{
    const int index = d->sections.indexOf(section);
    if (index < 0)
        return;
    const TLineList& lines = d->sections.lines(index);
    for (int i = 0; i < lines.count(); ++i)
        target.append(lines.line(i));
}

void TIniEngine::RemoveSection(const QString& section)
{
    const int index = d->sections.indexOf(section);
    if (index < 0)
        return;
    d->sections.removeAt(index);
    d->hasChanged = true;
    // Keeps the start within the list: removing the last of three sections while the index is 2
    // resets it to 0. A start that now points at another section does no harm, since the search is
    // cyclic.
    if (d->lastSectionIndex >= d->sections.count())
        d->lastSectionIndex = 0;
}

void TIniEngine::RemoveKey(const QString& section, const QString& key)
{
    TLineList* lines = nullptr;
    const int index = FindKey(section, key, true, lines);
    if (index < 0)
        return;
    // Only the line found goes; a second line with the same key would stay and answer the next
    // read.
    lines->removeAt(index);
    d->hasChanged = true;
}

void TIniEngine::ListAllLines(QStringList& target)
{
    for (const auto& entry : d->sections.m_entries) {
        if (entry.lines.count() == 0)
            continue;
        target.append(QLatin1Char('[') + utf8Text(entry.name) + QLatin1Char(']'));
        target.append(entry.lines.toStringList());
        target.append(QString());
    }
}

void TIniEngine::UpdateFile()
{
    if (!d->hasChanged)
        return;
    const QString path = d->filePath;
    // With no file to write to, the changes stay in memory but no longer count as pending.
    if (path.isEmpty()) {
        d->hasChanged = false;
        return;
    }

    // The buffer need not be larger than the output.
    const qint64 limit = BufferSize > 0 ? BufferSize : MaxFileSize;
    // Only sizes the output buffer, so counting stops once the limit is reached; the sections are
    // still written in full.
    qint64 total = 0;
    for (const auto& entry : d->sections.m_entries) {
        if (total >= limit)
            break;
        const TLineList& lines = entry.lines;
        if (lines.count() == 0)
            continue;
        // The header line and the empty line that closes the section.
        total += HeaderBracketsSize + entry.name.size() + LineEndSize + LineEndSize;
        for (int i = 0; i < lines.count() && total < limit; ++i)
            total += lines.bytes(i).size() + LineEndSize;
    }

    // Headers and line ends are taken from the file as read where they stand unchanged, so
    // that unchanged stretches go out in one piece.
    const auto putSection = [](TChunkWriter& out, const auto& entry) {
        const TLineList& lines = entry.lines;
        if (lines.count() == 0)
            return;
        const QByteArray& source = lines.m_source;
        const qsizetype nameSize = entry.name.size();
        const qsizetype headerSize = HeaderBracketsSize + nameSize;
        const char* header = source.constData() + entry.headerOffset;
        // The offset and bounds are tested before any byte is read, as a section made in memory
        // has offset -1. For the name "ab" the header takes 4 bytes, so header[3] must be "]". Any
        // mismatch builds the header anew.
        if (entry.headerOffset >= 0 && entry.headerOffset + headerSize <= source.size() && header[0] == '['
            && header[headerSize - 1] == ']'
            && std::memcmp(header + 1, entry.name.constData(), size_t(nameSize)) == 0) {
            out.put(header, headerSize);
            out.putLineEnd(source, header + headerSize);
        } else {
            out.put("[", 1);
            out.put(entry.name.constData(), nameSize);
            out.put("]", 1);
            out.putLineEnd(source, nullptr);
        }
        for (int i = 0; i < lines.count(); ++i) {
            const QByteArrayView line = lines.bytes(i);
            out.put(line.data(), line.size());
            out.putLineEnd(source, line.data() + line.size());
        }
        out.putLineEnd(source, out.end());
    };
    textfile::replaceFile(path, [&](QIODevice& file) {
        // A total of 300 under a limit of 524287 gives a 300-byte buffer; when no section has
        // lines, the total is 0 and the buffer still gets 1 byte.
        TChunkWriter out(file, qMax<qint64>(1, qMin(limit, total)));
        for (const auto& entry : d->sections.m_entries)
            putSection(out, entry);
        return out.finish();
    });
    // Reached only when the replacement succeeded; an exception leaves the flag set, so a later
    // call tries again.
    d->hasChanged = false;
}

TColor TIniEngine::ReadColor(const QString& section, const QString& key, TColor defaultValue)
{
    // The default goes through text and back, so a missing key takes the same path as a stored
    // colour. Stored text that cannot be converted throws and does not fall back to the default.
    return StringToColor(ReadString(section, key, ColorToString(defaultValue)).left(MaxNumberChars));
}

void TIniEngine::WriteColor(const QString& section, const QString& key, TColor value)
{
    WriteString(section, key, ColorToString(value));
}
