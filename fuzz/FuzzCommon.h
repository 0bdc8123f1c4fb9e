// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken invariant is a crash for libFuzzer: print what differs and abort, so the input
// is saved as an artifact.
#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "\nfuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                 \
            fuzzReport(__VA_ARGS__);                                                                                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

inline QByteArray fuzzEscaped(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && c != '\\')
            out += c;
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return out;
}

inline QByteArray fuzzEscaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() < 127 && c != u'\\')
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

inline QByteArray fuzzEscaped(const QStringList& list)
{
    QByteArray out = "[";
    for (const QString& item : list)
        out += " \"" + fuzzEscaped(item) + "\"";
    return out + " ]";
}

inline void fuzzReport() { }

template <typename T, typename... Rest> void fuzzReport(const char* label, const T& value, const Rest&... rest)
{
    std::fprintf(stderr, "  %s: %s\n", label, fuzzEscaped(value).constData());
    fuzzReport(rest...);
}

// Text from fuzz bytes. The first byte chooses the form: odd takes the rest as raw UTF-16
// code units (lone surrogates included), even decodes the rest as UTF-8.
inline QString fuzzText(const uint8_t* data, size_t size)
{
    if (size == 0)
        return QString();
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    if (data[0] & 1) {
        QString text(qsizetype(n / 2), Qt::Uninitialized);
        std::memcpy(text.data(), rest, (n / 2) * 2);
        return text;
    }
    return QString::fromUtf8(rest, qsizetype(n));
}
