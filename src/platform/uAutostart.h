// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Starting the tray at login, kept where the desktop looks for it and nowhere else:
// Linux: the XDG autostart entry $XDG_CONFIG_HOME/autostart/io.github.pondrel.Pondrel.desktop;
// Windows: the value "pondrel" under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
// Both start the program that runs now, by its absolute path.
// One implementation file per system.
namespace platform {

bool autostartEnabled();
// Throws EFileError when the entry cannot be written or removed.
void setAutostart(bool enabled);

} // namespace platform
