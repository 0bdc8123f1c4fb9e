// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include "platform/uHotkeys.h"

// The Linux back-ends, one file each. Each gives null when its mechanism is not there.
namespace platform {

// A passive grab on the root window of the X server Qt runs on.
std::unique_ptr<THotkeys> createX11Hotkeys(QObject* parent);
// Bindings made at run time over sway's IPC socket ($SWAYSOCK).
std::unique_ptr<THotkeys> createSwayHotkeys(QObject* parent);
// KDE's global-accelerator service on the session bus.
std::unique_ptr<THotkeys> createKdeHotkeys(QObject* parent);
// GNOME's custom keyboard shortcuts.
std::unique_ptr<THotkeys> createGnomeHotkeys(QObject* parent);

} // namespace platform
