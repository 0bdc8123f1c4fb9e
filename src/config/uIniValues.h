// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

namespace ini {

// ReadInt and ReadColor convert at most this many characters of the stored text.
constexpr qsizetype MaxNumberChars = 255;

// The integer conversion of the toolkit: optional sign, then decimal digits or "$" and
// hexadecimal digits; hexadecimal covers the full 32 bits (so "$FFFFFFFF" is -1).
bool toInt32(QStringView text, qint32& result);

} // namespace ini
