// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniEngine.h"
#include "config/uIniSyntax.h"

#include "platform/uTextFile.h"

#include <cstring>

using namespace ini;

namespace {

// The reading options that rewrite a line.
struct TLineOptions {
    bool trimAroundEquals;
    bool unquoteValues;
    bool trimLineEnds;
};

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The steps build on each other: blanks around the equals sign go first, so that an opening quote
// stands right behind it. Key = "a b" becomes Key="a b" and then Key=a b. Each step looks at the
// first equals sign only, and the first two leave a line alone that has none.
void applyOptions(const TLineOptions& options, QByteArray& line)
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
        // Two characters must follow the equals sign, or a single quote mark would count as both
        // the opening and the closing one.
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
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 characters would be
        // negative there and be cut off as if they were blanks.
        while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= ' ')
            --n;
        line.truncate(n);
    }
}

// Calls onLine(start, length) for every line of the text, which ends at CR LF, LF or CR;
// the text itself ends at the first character with code 26 or at the end of the bytes.
template <typename OnLine> void forEachLine(const char* const base, const qsizetype size, OnLine&& onLine)
{
    const void* endOfText = std::memchr(base, EndOfText, size_t(size));
    textfile::forEachLine(base, endOfText ? static_cast<const char*>(endOfText) - base : size, onLine);
}

} // namespace

// Appends the buffer's sections to those already in the list. Most lines are kept as offset and
// length into the buffer, which each section holds through m_source; only lines that the options
// alter get a copy of their own. Lines before the first header are dropped.
void TIniEngine::ParseBuffer(const QByteArray& buffer)
{
    const char* const base = buffer.constData();
    const bool dropComments = DropCommentLines;
    const bool keyLinesOnly = KeyLinesOnly;
    const TLineOptions options { TrimAroundEquals, UnquoteValues, TrimLineEnds };
    const bool rewrite = options.trimAroundEquals || options.unquoteValues || options.trimLineEnds;

    TSectionList& sections = SectionList();
    bool inSection = false;
    QByteArray sectionName;
    qsizetype headerOffset = -1;
    TLineList current;
    // The lines of the current section gather here and are copied once, at its end, so
    // each section's list has exactly the room it needs.
    std::vector<TLineList::Line> gathered;

    // Runs at every header for the section before it and once more after the last line, since no
    // header follows the last section. Before the first header it does nothing.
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
        // The test sees the line as it stands in the file, before any option: "[a]" followed by a
        // space is no header, even with TrimLineEnds. "[]" opens a section with an empty name.
        if (length >= HeaderBracketsSize && line[0] == '[' && line[length - 1] == ']') {
            finishSection();
            inSection = true;
            sectionName = QByteArray(line + 1, length - HeaderBracketsSize);
            headerOffset = line - base;
            return;
        }
        if (!inSection)
            return;
        // Fits in 32 bits as long as the buffer keeps to MaxFileSize, as readFile ensures.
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
        // Options that only cut the end leave a prefix of the source, so a shorter length is
        // enough: "K=v" with two trailing spaces is kept as 3 of its 5 bytes. The options never
        // lengthen a line, so the compared view stays inside it.
        if (QByteArrayView(line, text.size()) == QByteArrayView(text))
            gathered.push_back(TLineList::Line { offset, quint32(text.size()) });
        else
            gathered.push_back(current.makeOwned(std::move(text)));
    });
    finishSection();
}
