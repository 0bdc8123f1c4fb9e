// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniValues.h"

#include "config/uIniEngine.h"
#include "config/uIniSyntax.h"

#include <QCoreApplication>

namespace ini {

// Accepts the whole text or nothing: blanks, a lone sign or a bare "$" fail, and result is written
// only on success.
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
    // A negative decimal may reach 2147483648, one more than a positive one. Hexadecimal has the
    // full 32 bits with either sign.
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
        // Checking after every digit keeps value within 32 bits before the next step, so the
        // 64-bit arithmetic cannot overflow however many digits follow.
        if (value > limit)
            return false;
    }
    quint32 bits = quint32(value);
    // Negating as unsigned is defined for every value. For "-2147483648" the bits 0x80000000
    // negate to themselves and become the smallest qint32, which has no positive counterpart to
    // negate.
    if (negative)
        bits = 0u - bits;
    result = qint32(bits);
    return true;
}

} // namespace ini

namespace {

struct TColorName {
    TColor color;
    const char* name;
};

// Windows' system colour indexes, flagged the way the toolkit flags them.
constexpr TColor SysColor = 0x80000000u;

// Red is in the lowest byte and blue in the third: clRed is 0x0000FF and clBlue 0xFF0000. Both
// conversions below search this one table, so a name written by one is understood by the other.
constexpr TColorName ColorNames[] = {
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
    : EPondrelError(message)
{
}

EIniValueError EIniValueError::lineBreak(const QString& key, const QString& value)
{
    // Both texts go into a single arg() call, so a "%2" inside the value stays as it is and isn't
    // replaced by the key.
    return EIniValueError(
        QCoreApplication::translate("TIniEngine", "\"%1\" cannot be stored under \"%2\": it holds a line break")
            .arg(value, key));
}

EIniValueError EIniValueError::lineBreakInKey(const QString& key)
{
    return EIniValueError(
        QCoreApplication::translate("TIniEngine", "The key \"%1\" cannot be stored: it holds a line break").arg(key));
}

EIniValueError EIniValueError::lineBreakInSectionName(const QString& section)
{
    return EIniValueError(
        QCoreApplication::translate("TIniEngine", "The section name \"%1\" cannot be stored: it holds a line break")
            .arg(section));
}

// A line break would split the stored line in two at the next load, and character 26 would make
// the reader ignore the rest of the file.
bool IsIniStorable(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QLatin1Char(ini::EndOfText))
            return false;
    }
    return true;
}

EConvertError::EConvertError(const QString& message)
    : EPondrelError(message)
{
}

// Prefers a name from the table; other colours become "$" and eight uppercase digits, so 0x123456
// gives "$00123456", a form that StringToColor accepts.
QString ColorToString(TColor color)
{
    for (const TColorName& entry : ColorNames)
        if (entry.color == color)
            return QString::fromLatin1(entry.name);
    return QLatin1Char('$') + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& text)
{
    // Names match without regard to case. Other text must be a number for toInt32, so "255" gives
    // the same colour as "clRed"; what is neither raises EConvertError.
    for (const TColorName& entry : ColorNames)
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.color;
    qint32 value = 0;
    if (!ini::toInt32(text, value))
        throw EConvertError(QCoreApplication::translate("TIniEngine", "\"%1\" is an invalid integer").arg(text));
    return TColor(value);
}
