// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniEngine.h"

#include "platform/uFileError.h"
#include "platform/uPlatform.h"
#include "platform/uTextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// QString::fromUtf8 drops a leading byte-order mark; in a name, a line or a value it is
// text, or a name read from the file could not be found again and a value would lose it.
QString utf8Text(QByteArrayView bytes)
{
    qsizetype marks = 0;
    while (bytes.sliced(marks * 3).startsWith("\xEF\xBB\xBF"))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * 3));
}

// Largest file a load accepts: lines are addressed by 32-bit offsets, and the bound keeps
// a device such as /dev/zero from eating all memory.
constexpr qint64 MaxFileSize = qint64(1) << 30;

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool isAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A requested section or key name, prepared once per call.
struct Name {
    explicit Name(const QString& text)
        : view(text)
        , ascii(isAscii(QStringView(text)))
    {
    }
    QStringView view;
    bool ascii;
};

// Names compare without regard to case for all letters. Pure ASCII on both sides is
// compared here; anything else goes to Qt's case folding. An ASCII name can only equal a
// stored name of the same byte length unless the stored one has non-ASCII characters
// that fold to ASCII (the Kelvin sign), which need more bytes.
bool sameName(const Name& name, QByteArrayView stored)
{
    const qsizetype size = stored.size();
    if (name.ascii) {
        const qsizetype wanted = name.view.size();
        if (size < wanted)
            return false;
        const char* p = stored.data();
        if (size == wanted) {
            const QChar* q = name.view.data();
            for (qsizetype i = 0; i < size; ++i) {
                if (asciiLower(p[i]) != char(asciiLower(q[i].unicode())))
                    return false;
            }
            return true;
        }
        if (isAscii(stored))
            return false;
    }
    return QAnyStringView::compare(name.view, QUtf8StringView(stored.data(), stored.size()), Qt::CaseInsensitive) == 0;
}

bool sameStoredName(QByteArrayView a, bool aAscii, QByteArrayView b, bool bAscii)
{
    if (aAscii && bAscii) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        return true;
    }
    return QAnyStringView::compare(
               QUtf8StringView(a.data(), a.size()), QUtf8StringView(b.data(), b.size()), Qt::CaseInsensitive)
        == 0;
}

// A hash over the case-folded characters, equal for names that compare equal.
constexpr quint64 HashSeed = 14695981039346656037ull;

inline void mixHash(quint64& hash, char32_t c)
{
    hash ^= c;
    hash *= 1099511628211ull;
}

quint64 foldedHash(QStringView name)
{
    quint64 hash = HashSeed;
    const char16_t* p = name.utf16();
    for (qsizetype i = 0, n = name.size(); i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            mixHash(hash, char32_t(asciiLower(char16_t(c))));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), p[++i]);
        mixHash(hash, QChar::toCaseFolded(c));
    }
    return hash;
}

quint64 foldedHash(QByteArrayView name, bool ascii)
{
    if (!ascii)
        return foldedHash(utf8Text(name));
    quint64 hash = HashSeed;
    for (char c : name)
        mixHash(hash, char32_t(static_cast<unsigned char>(asciiLower(c))));
    return hash;
}

// Lists this short are searched one by one.
constexpr int IndexThreshold = 16;

QByteArrayView nameOf(QByteArrayView line, bool& hasEquals)
{
    const void* eq = std::memchr(line.data(), '=', size_t(line.size()));
    hasEquals = eq != nullptr;
    return hasEquals ? line.first(static_cast<const char*>(eq) - line.data()) : QByteArrayView();
}

QByteArrayView valueOf(QByteArrayView line)
{
    const void* eq = std::memchr(line.data(), '=', size_t(line.size()));
    if (!eq)
        return QByteArrayView();
    return line.sliced(static_cast<const char*>(eq) - line.data() + 1);
}

int findName(const TLineList& lines, const Name& key)
{
    for (int i = 0, n = lines.count(); i < n; ++i) {
        bool hasEquals = false;
        const QByteArrayView name = nameOf(lines.bytes(i), hasEquals);
        if (hasEquals && sameName(key, name))
            return i;
    }
    return -1;
}

// The integer conversion of the toolkit: optional sign, then decimal digits or "$" and
// hexadecimal digits; hexadecimal covers the full 32 bits (so "$FFFFFFFF" is -1).
bool toInt32(QStringView text, qint32& result)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const bool hex = i < n && text[i] == u'$';
    if (hex)
        ++i;
    if (i == n)
        return false;
    quint64 value = 0;
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + quint64(digit);
        if (value > limit)
            return false;
    }
    quint32 bits = quint32(value);
    if (negative)
        bits = 0u - bits;
    result = qint32(bits);
    return true;
}

struct ColorName {
    TColor color;
    const char* name;
};

// Windows' system colour indexes, flagged the way the toolkit flags them.
constexpr TColor SysColor = 0x80000000u;

constexpr ColorName ColorNames[] = {
    { 0x000000, "clBlack" },
    { 0x000080, "clMaroon" },
    { 0x008000, "clGreen" },
    { 0x008080, "clOlive" },
    { 0x800000, "clNavy" },
    { 0x800080, "clPurple" },
    { 0x808000, "clTeal" },
    { 0x808080, "clGray" },
    { 0xC0C0C0, "clSilver" },
    { 0x0000FF, "clRed" },
    { 0x00FF00, "clLime" },
    { 0x00FFFF, "clYellow" },
    { 0xFF0000, "clBlue" },
    { 0xFF00FF, "clFuchsia" },
    { 0xFFFF00, "clAqua" },
    { 0xFFFFFF, "clWhite" },
    { 0x1FFFFFFF, "clNone" },
    { 0x20000000, "clDefault" },
    { SysColor + 5, "clWindow" },
    { SysColor + 8, "clWindowText" },
    { SysColor + 13, "clHighlight" },
    { SysColor + 14, "clHighlightText" },
    { SysColor + 15, "clBtnFace" },
    { SysColor + 18, "clBtnText" },
    { SysColor + 23, "clInfoText" },
    { SysColor + 24, "clInfoBk" },
};

} // namespace

EIniValueError::EIniValueError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

EIniValueError EIniValueError::lineBreak(const QString& key, const QString& value)
{
    return EIniValueError(QStringLiteral("\"%1\" cannot be stored under \"%2\": it holds a line break").arg(value, key));
}

bool IsIniStorable(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(26))
            return false;
    }
    return true;
}

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ColorToString(TColor color)
{
    for (const ColorName& entry : ColorNames)
        if (entry.color == color)
            return QString::fromLatin1(entry.name);
    return QLatin1Char('$') + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& text)
{
    for (const ColorName& entry : ColorNames)
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.color;
    qint32 value = 0;
    if (!toInt32(text, value))
        throw EConvertError(QStringLiteral("\"%1\" is an invalid integer").arg(text));
    return TColor(value);
}

// ---------------------------------------------------------------------------------------
// TLineList

QByteArrayView TLineList::bytes(int index) const
{
    const Line& entry = m_lines[size_t(index)];
    if (entry.size & OwnedBit)
        return m_owned[entry.offset];
    return QByteArrayView(m_source.constData() + entry.offset, qsizetype(entry.size));
}

QString TLineList::line(int index) const
{
    return utf8Text(bytes(index));
}

TLineList::Line TLineList::makeOwned(QByteArray text)
{
    m_owned.push_back(std::move(text));
    return Line { quint32(m_owned.size() - 1), OwnedBit };
}

void TLineList::setBytes(int index, QByteArray text)
{
    Line& entry = m_lines[size_t(index)];
    if (entry.size & OwnedBit)
        m_owned[entry.offset] = std::move(text); // the slot is reused
    else
        entry = makeOwned(std::move(text));
}

void TLineList::setLine(int index, const QString& text)
{
    setBytes(index, text.toUtf8());
}

void TLineList::append(const QString& text)
{
    m_lines.push_back(makeOwned(text.toUtf8()));
}

void TLineList::removeAt(int index)
{
    const Line entry = m_lines[size_t(index)];
    if (entry.size & OwnedBit)
        m_owned[entry.offset] = QByteArray();
    m_lines.erase(m_lines.begin() + index);
}

void TLineList::clear()
{
    m_lines.clear();
    m_owned.clear();
    m_source = QByteArray();
}

QString TLineList::name(int index) const
{
    bool hasEquals = false;
    return utf8Text(nameOf(bytes(index), hasEquals));
}

QString TLineList::value(int index) const
{
    return utf8Text(valueOf(bytes(index)));
}

int TLineList::indexOfName(const QString& key) const
{
    return findName(*this, Name(key));
}

QStringList TLineList::toStringList() const
{
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i)
        result.append(line(i));
    return result;
}

// ---------------------------------------------------------------------------------------
// TSectionList

QString TSectionList::name(int index) const
{
    return utf8Text(m_entries[size_t(index)].name);
}

int TSectionList::find(const QString& name, int start)
{
    const int n = count();
    if (n == 0)
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    const Name wanted(name);
    // A run of lookups in one section finds it at the first comparison.
    if (sameName(wanted, m_entries[size_t(start)].name))
        return start;
    if (n >= IndexThreshold && m_nonAsciiNames == 0) {
        if (!m_indexValid) {
            m_index.clear();
            m_index.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                m_index.emplace(foldedHash(m_entries[size_t(i)].name, true), i);
            m_indexValid = true;
        }
        const auto range = m_index.equal_range(foldedHash(name));
        for (auto it = range.first; it != range.second; ++it)
            if (sameName(wanted, m_entries[size_t(it->second)].name))
                return it->second;
        return -1;
    }
    for (int k = 1, i = start + 1; k < n; ++k, ++i) {
        if (i == n)
            i = 0;
        if (sameName(wanted, m_entries[size_t(i)].name))
            return i;
    }
    return -1;
}

int TSectionList::indexOf(const QString& name)
{
    const int index = find(name, LastFoundIndex);
    if (index >= 0)
        LastFoundIndex = index;
    return index;
}

void TSectionList::append(QByteArray name, TLineList lines, qsizetype headerOffset)
{
    Entry entry;
    entry.asciiName = isAscii(name);
    entry.headerOffset = headerOffset;
    entry.name = std::move(name);
    entry.lines = std::move(lines);
    if (!entry.asciiName)
        ++m_nonAsciiNames;
    m_entries.push_back(std::move(entry));
    if (m_indexValid)
        m_index.emplace(foldedHash(m_entries.back().name, true), count() - 1);
}

void TSectionList::removeAt(int index)
{
    if (!m_entries[size_t(index)].asciiName)
        --m_nonAsciiNames;
    m_entries.erase(m_entries.begin() + index);
    LastFoundIndex = 0;
    invalidateIndex();
}

void TSectionList::clear()
{
    m_entries.clear();
    LastFoundIndex = 0;
    m_nonAsciiNames = 0;
    invalidateIndex();
}

void TSectionList::invalidateIndex()
{
    m_indexValid = false;
    m_index.clear();
}

// ---------------------------------------------------------------------------------------
// TIniEngine

struct TIniEngine::Private {
    QString filePath;
    bool hasChanged = false;
    TSectionList sections;
    qint32 lastSectionIndex = 0;
};

namespace {

// Reads the whole file into one buffer, in chunks of the engine's buffer size. Returns
// false when there is no file at the path.
bool readFile(const QString& path, qint32 bufferSize, QByteArray& buffer)
{
    // A folder is no file, as a missing path is. Opening a fifo blocks until a writer comes
    // and a device may never end (or fill a gigabyte before the size bound stops it):
    // neither is a settings file, and the GUI thread must not hang on one.
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    if (info.exists() && !info.isFile())
        throw EFileError::openFailed(path, QStringLiteral("Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!QFileInfo::exists(path))
            return false;
        throw EFileError::openFailed(path, file.errorString());
    }
    const qint64 chunk = bufferSize > 0 ? bufferSize : MaxFileSize;
    const qint64 expected = file.size();
    if (expected > MaxFileSize)
        throw EFileError::openFailed(path, QStringLiteral("File is too large"));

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
            throw EFileError::openFailed(path, QStringLiteral("File is too large"));
        buffer.append(more, qsizetype(n));
    }
    return true;
}

// The reading options that rewrite a line.
struct LineOptions {
    bool trimAroundEquals;
    bool unquoteValues;
    bool trimLineEnds;
};

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

void applyOptions(const LineOptions& options, QByteArray& line)
{
    if (options.trimAroundEquals) {
        qsizetype p = line.indexOf('=');
        while (p > 0 && isBlank(line[p - 1])) {
            line.remove(p - 1, 1);
            --p;
        }
        p = line.indexOf('=');
        if (p > 0) {
            qsizetype q = p + 1;
            while (q < line.size() && isBlank(line[q]))
                ++q;
            line.remove(p + 1, q - p - 1);
        }
    }
    if (options.unquoteValues) {
        const qsizetype p = line.indexOf('=');
        if (p > 0 && line.size() - p - 1 >= 2) {
            const char first = line[p + 1];
            if ((first == '"' || first == '\'') && line.back() == first) {
                line.chop(1);
                line.remove(p + 1, 1);
            }
        }
    }
    if (options.trimLineEnds) {
        qsizetype n = line.size();
        while (n > 0 && static_cast<unsigned char>(line[n - 1]) < 33)
            --n;
        line.truncate(n);
    }
}

// Writes the output through a buffer of the engine's buffer size. Pieces that follow each
// other in memory, as the untouched lines of a file do with their line ends, are joined;
// long runs go out straight from where they lie, in writes of at most the buffer's size.
class ChunkWriter final {
public:
    ChunkWriter(QSaveFile& file, qint64 capacity)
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
        if (at && here >= begin && here + 2 <= begin + quintptr(source.size()) && at[0] == '\r' && at[1] == '\n')
            put(at, 2);
        else
            put(LineEnd, 2);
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
    static constexpr const char* LineEnd = "\r\n";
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

    QSaveFile& m_file;
    const qint64 m_capacity;
    std::unique_ptr<char[]> m_chunk;
    qint64 m_fill = 0;
    const char* m_run = nullptr;
    qint64 m_runSize = 0;
    bool m_failed = false;
};

// Calls onLine(start, length) for every line of the text, which ends at CR LF, LF or CR;
// the text itself ends at the first character with code 26 or at the end of the bytes.
template <typename OnLine> void forEachLine(const char* const base, const qsizetype size, OnLine&& onLine)
{
    const char* end = base + size;
    const char* lineStart = base;
    const char* p = base;
    // A line end at q; false when q is the end-of-text mark.
    const auto lineEndAt = [&](const char* q) {
        if (*q == 26) {
            end = q;
            return false;
        }
        if (q >= lineStart) { // else the LF of a CR LF already taken
            onLine(lineStart, q - lineStart);
            lineStart = (*q == '\r' && q + 1 < end && q[1] == '\n') ? q + 2 : q + 1;
        }
        return true;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: line ends are a few in every fifty bytes.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i sub = _mm_set1_epi8(26);
    for (; p + 16 <= end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, sub))));
        while (mask) {
            if (!lineEndAt(p + __builtin_ctz(mask)))
                goto done;
            mask &= mask - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if ((c == '\r' || c == '\n' || c == 26) && !lineEndAt(p))
            break;
    }
#if defined(__SSE2__)
done:
#endif
    if (lineStart < end)
        onLine(lineStart, end - lineStart);
}

} // namespace

TIniEngine::TIniEngine(const QString& filePath)
    : d(std::make_unique<Private>())
{
    SetFilePath(filePath);
}

TIniEngine::~TIniEngine()
{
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
    UpdateFile();
    ClearSections();
    d->filePath = path;
    if (!path.isEmpty())
        LoadFile(path);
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

void TIniEngine::ParseBuffer(const QByteArray& buffer)
{
    const char* const base = buffer.constData();
    const bool dropComments = DropCommentLines;
    const bool keyLinesOnly = KeyLinesOnly;
    const LineOptions options { TrimAroundEquals, UnquoteValues, TrimLineEnds };
    const bool rewrite = options.trimAroundEquals || options.unquoteValues || options.trimLineEnds;

    TSectionList& sections = d->sections;
    bool inSection = false;
    QByteArray sectionName;
    qsizetype headerOffset = -1;
    TLineList current;
    // The lines of the current section gather here and are copied once, at its end, so
    // each section's list has exactly the room it needs.
    std::vector<TLineList::Line> gathered;

    const auto finishSection = [&]() {
        if (!inSection)
            return;
        current.m_source = buffer;
        current.m_lines.assign(gathered.begin(), gathered.end());
        gathered.clear();
        sections.append(std::move(sectionName), std::move(current), headerOffset);
        current = TLineList();
        sectionName = QByteArray();
    };

    forEachLine(base, buffer.size(), [&](const char* line, qsizetype length) {
        if (length == 0 || (dropComments && line[0] == ';'))
            return;
        if (length >= 2 && line[0] == '[' && line[length - 1] == ']') {
            finishSection();
            inSection = true;
            sectionName = QByteArray(line + 1, length - 2);
            headerOffset = line - base;
            return;
        }
        if (!inSection)
            return;
        const quint32 offset = quint32(line - base);
        if (!rewrite) {
            if (!keyLinesOnly || std::memchr(line, '=', size_t(length)))
                gathered.push_back(TLineList::Line { offset, quint32(length) });
            return;
        }
        QByteArray text(line, length);
        applyOptions(options, text);
        if (keyLinesOnly && !text.contains('='))
            return;
        if (QByteArrayView(line, text.size()) == QByteArrayView(text))
            gathered.push_back(TLineList::Line { offset, quint32(text.size()) });
        else
            gathered.push_back(current.makeOwned(std::move(text)));
    });
    finishSection();
}

bool TIniEngine::MergeDuplicateSections()
{
    auto& entries = d->sections.m_entries;
    const size_t n = entries.size();
    if (n < 2)
        return false;

    // Equal names hash alike; within one hash the sections are taken in list order, so
    // the survivor always stands earlier than the section it is compared with.
    std::vector<std::pair<quint64, quint32>> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
        order.emplace_back(foldedHash(entries[i].name, entries[i].asciiName), quint32(i));
    std::sort(order.begin(), order.end());

    std::vector<bool> dropped(n, false);
    bool anyDropped = false;
    std::vector<quint32> survivors;
    for (size_t first = 0; first < n;) {
        size_t last = first + 1;
        while (last < n && order[last].first == order[first].first)
            ++last;
        if (last - first > 1) {
            survivors.clear();
            for (size_t k = first; k < last; ++k) {
                const quint32 current = order[k].second;
                const auto& entry = entries[current];
                auto survivor = std::find_if(survivors.begin(), survivors.end(), [&](quint32 s) {
                    return sameStoredName(entries[s].name, entries[s].asciiName, entry.name, entry.asciiName);
                });
                if (survivor == survivors.end()) {
                    survivors.push_back(current);
                    continue;
                }
                bool keepEarlier = true;
                if (OnDuplicateSection)
                    keepEarlier = OnDuplicateSection(
                        utf8Text(entry.name), entries[*survivor].lines, entries[current].lines);
                if (keepEarlier) {
                    dropped[current] = true;
                } else {
                    dropped[*survivor] = true;
                    *survivor = current;
                }
                anyDropped = true;
            }
        }
        first = last;
    }
    if (!anyDropped)
        return false;

    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i])
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.erase(entries.begin() + qsizetype(kept), entries.end());
    d->sections.LastFoundIndex = 0;
    d->sections.m_nonAsciiNames
        = int(std::count_if(entries.begin(), entries.end(), [](const TSectionList::Entry& e) { return !e.asciiName; }));
    d->sections.invalidateIndex();
    return true;
}

int TIniEngine::FindKey(const QString& section, const QString& key, bool create, TLineList*& lines)
{
    lines = nullptr;
    TSectionList& sections = d->sections;
    const int n = sections.count();
    if (n > 0) {
        const int start = (d->lastSectionIndex >= 0 && d->lastSectionIndex < n) ? d->lastSectionIndex : 0;
        const int found = sections.find(section, start);
        // Without a match the cyclic search ends on the section just before its start.
        d->lastSectionIndex = found >= 0 ? found : (start + n - 1) % n;
        if (found >= 0) {
            lines = &sections.m_entries[size_t(found)].lines;
            return findName(*lines, Name(key));
        }
    }
    if (create) {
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
    if (index < 0)
        return defaultValue;
    return utf8Text(valueOf(lines->bytes(index)));
}

void TIniEngine::WriteString(const QString& section, const QString& key, const QString& value)
{
    for (const QString* text : { &section, &key, &value }) {
        if (!IsIniStorable(*text))
            throw EIniValueError::lineBreak(key, value);
    }
    if (key.isEmpty()) {
        if (section.isEmpty() && value.isEmpty())
            UpdateFile();
        else
            RemoveSection(section);
        return;
    }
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
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = QLatin1Char('$') + text.mid(2, 255);
    qint32 value = 0;
    return toInt32(text, value) ? value : defaultValue;
}

void TIniEngine::WriteInt(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniEngine::ReadFlag(const QString& section, const QString& key, bool defaultValue)
{
    return ReadInt(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniEngine::WriteFlag(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniEngine::ListKeyNames(const QString& section, QStringList& target)
{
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
    if (d->lastSectionIndex >= d->sections.count())
        d->lastSectionIndex = 0;
}

void TIniEngine::RemoveKey(const QString& section, const QString& key)
{
    TLineList* lines = nullptr;
    const int index = FindKey(section, key, true, lines);
    if (index < 0)
        return;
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
    if (path.isEmpty()) {
        d->hasChanged = false;
        return;
    }

    // The buffer need not be larger than the output.
    const qint64 limit = BufferSize > 0 ? BufferSize : MaxFileSize;
    qint64 total = 0;
    for (const auto& entry : d->sections.m_entries) {
        if (total >= limit)
            break;
        const TLineList& lines = entry.lines;
        if (lines.count() == 0)
            continue;
        total += entry.name.size() + 4 + 2;
        for (int i = 0; i < lines.count() && total < limit; ++i)
            total += lines.bytes(i).size() + 2;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError::createFailed(path, platform::createFailureReason(path, file.errorString()));

    ChunkWriter out(file, qMax<qint64>(1, qMin(limit, total)));
    for (const auto& entry : d->sections.m_entries) {
        const TLineList& lines = entry.lines;
        if (lines.count() == 0)
            continue;
        const QByteArray& source = lines.m_source;
        const qsizetype nameSize = entry.name.size();
        const char* header = source.constData() + entry.headerOffset;
        if (entry.headerOffset >= 0 && entry.headerOffset + nameSize + 2 <= source.size() && header[0] == '['
            && header[nameSize + 1] == ']' && std::memcmp(header + 1, entry.name.constData(), size_t(nameSize)) == 0) {
            out.put(header, nameSize + 2);
            out.putLineEnd(source, header + nameSize + 2);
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
    }
    if (!out.finish() || !file.commit())
        throw EFileError::createFailed(path, platform::createFailureReason(path, file.errorString()));
    d->hasChanged = false;
}

TColor TIniEngine::ReadColor(const QString& section, const QString& key, TColor defaultValue)
{
    return StringToColor(ReadString(section, key, ColorToString(defaultValue)).left(255));
}

void TIniEngine::WriteColor(const QString& section, const QString& key, TColor value)
{
    WriteString(section, key, ColorToString(value));
}
