// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "config/uIniEngine.h"
#include "config/uIniNames.h"

#include <cstring>

// The key and value of a stored line, and the search for a key among a section's lines.
// Key lookups run these for every line they pass, so they are inline.
namespace ini {

inline QByteArrayView nameOf(QByteArrayView line, bool& hasEquals)
{
    const void* eq = std::memchr(line.data(), '=', size_t(line.size()));
    hasEquals = eq != nullptr;
    return hasEquals ? line.first(static_cast<const char*>(eq) - line.data()) : QByteArrayView();
}

inline QByteArrayView valueOf(QByteArrayView line)
{
    const void* eq = std::memchr(line.data(), '=', size_t(line.size()));
    if (!eq)
        return QByteArrayView();
    return line.sliced(static_cast<const char*>(eq) - line.data() + 1);
}

inline int findName(const TLineList& lines, const TName& key)
{
    for (int i = 0, n = lines.count(); i < n; ++i) {
        bool hasEquals = false;
        const QByteArrayView name = nameOf(lines.bytes(i), hasEquals);
        if (hasEquals && sameName(key, name))
            return i;
    }
    return -1;
}

} // namespace ini
