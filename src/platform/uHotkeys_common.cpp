// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "platform/uHotkeys.h"

#include <utility>

namespace platform {

// Holds the wanted hotkeys and hands a back-end only the differences when the list changes.
THotkeys::THotkeys(QObject* parent)
    : QObject(parent)
{
}

THotkeys::~THotkeys() = default;

void THotkeys::setHotkeys(const QList<THotkey>& keys)
{
    if (keys == m_keys)
        return;
    const QList<THotkey> old = std::exchange(m_keys, keys);
    // Releases come before binds, so a combination moved to another id is free when bound again.
    for (const THotkey& key : old)
        if (!keys.contains(key))
            releaseKey(key);
    for (const THotkey& key : keys)
        if (!old.contains(key))
            bindKey(key);
    commit();
}

// The pointer leads into m_keys: use it only until setHotkeys changes the list.
const THotkey* THotkeys::find(const QString& id) const
{
    for (const THotkey& key : m_keys)
        if (key.id == id)
            return &key;
    return nullptr;
}

} // namespace platform
