// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniLines.h"

using namespace ini;

namespace {

// Lists this short are searched one by one.
constexpr int IndexThreshold = 16;

} // namespace

// ---------------------------------------------------------------------------------------
// TLineList

QString TLineList::line(int index) const
{
    return utf8Text(bytes(index));
}

// A line is stored in one of two ways. Without OwnedBit its offset is a byte position in m_source;
// with it, the offset is a slot number in m_owned. Here size holds nothing but the flag, as the
// slot's own array knows the text's length.
TLineList::Line TLineList::makeOwned(QByteArray text)
{
    m_owned.push_back(std::move(text));
    return Line { quint32(m_owned.size() - 1), OwnedBit };
}

void TLineList::setBytes(int index, QByteArray text)
{
    Line& entry = m_lines[size_t(index)];
    // Changing the same line again overwrites its slot. A line that still points into the source
    // moves to a new slot at its first change, and the source bytes stay as they are.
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
    // The slot is emptied but not erased: the other owned lines find their text by slot number,
    // and closing the gap would shift those numbers.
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
    return findName(*this, TName(key));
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

// Returns the position of a section whose name matches without regard to case, or -1. The start is
// only a hint; one outside the list counts as 0.
int TSectionList::find(const QString& name, int start)
{
    const int n = count();
    if (n == 0)
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    const TName wanted(name);
    // A run of lookups in one section finds it at the first comparison.
    if (sameName(wanted, m_entries[size_t(start)].name))
        return start;
    // The hash index serves only while all stored names are ASCII; otherwise the names are
    // compared one by one. The requested name may still be non-ASCII, since its hash is taken over
    // folded characters: the Kelvin sign hashes like "k".
    if (n >= IndexThreshold && m_nonAsciiNames == 0) {
        if (!m_indexValid) {
            m_index.clear();
            m_index.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                m_index.emplace(foldedHash(m_entries[size_t(i)].name, true), i);
            m_indexValid = true;
        }
        // Different names can share a hash, so each hit is confirmed by sameName.
        const auto range = m_index.equal_range(foldedHash(name));
        for (auto it = range.first; it != range.second; ++it)
            if (sameName(wanted, m_entries[size_t(it->second)].name))
                return it->second;
        return -1;
    }
    // Start itself was compared above, so this visits the other n - 1 sections and wraps at the
    // end: with n = 5 and start = 3 the order is 4, 0, 1, 2.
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
    // A miss leaves LastFoundIndex alone, so the next lookup still begins at the last section
    // found.
    const int index = find(name, LastFoundIndex);
    if (index >= 0)
        LastFoundIndex = index;
    return index;
}

void TSectionList::append(QByteArray name, TLineList lines, qsizetype headerOffset)
{
    Entry entry;
    // Taken before the name is moved into the entry, after which the parameter no longer holds it.
    entry.asciiName = isAscii(name);
    entry.headerOffset = headerOffset;
    entry.name = std::move(name);
    entry.lines = std::move(lines);
    if (!entry.asciiName)
        ++m_nonAsciiNames;
    m_entries.push_back(std::move(entry));
    // A section added at the end shifts no positions, so a built index just grows by one. A
    // non-ASCII name is hashed bytewise here, but find() doesn't consult the index while
    // m_nonAsciiNames is above zero.
    if (m_indexValid)
        m_index.emplace(foldedHash(m_entries.back().name, true), count() - 1);
}

void TSectionList::removeAt(int index)
{
    if (!m_entries[size_t(index)].asciiName)
        --m_nonAsciiNames;
    m_entries.erase(m_entries.begin() + index);
    // The sections behind the removed one have moved down, so the remembered position and the
    // positions in the index no longer hold.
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
