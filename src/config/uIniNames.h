// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QAnyStringView>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

// Section and key names inside the INI engine: their text, case-insensitive comparison and
// hashes over the case-folded characters. Every lookup calls these once per candidate, so
// they are inline.
namespace ini {

// QString::fromUtf8 drops a leading byte-order mark; in a name, a line or a value it is
// text, or a name read from the file could not be found again and a value would lose it.
inline QString utf8Text(QByteArrayView bytes)
{
    constexpr char Mark[] = "\xEF\xBB\xBF";
    constexpr qsizetype MarkSize = sizeof Mark - 1;
    qsizetype marks = 0;
    while (bytes.sliced(marks * MarkSize).startsWith(Mark))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * MarkSize));
}

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

inline bool isAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

inline bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A requested section or key name, prepared once per call.
struct TName {
    explicit TName(const QString& text)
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
inline bool sameName(const TName& name, QByteArrayView stored)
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

inline bool sameStoredName(QByteArrayView a, bool aAscii, QByteArrayView b, bool bAscii)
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

inline quint64 foldedHash(QStringView name)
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

inline quint64 foldedHash(QByteArrayView name, bool ascii)
{
    if (!ascii)
        return foldedHash(utf8Text(name));
    quint64 hash = HashSeed;
    for (char c : name)
        mixHash(hash, char32_t(static_cast<unsigned char>(asciiLower(c))));
    return hash;
}

} // namespace ini
