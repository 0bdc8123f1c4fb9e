// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// "pondrel --help" and "pondrel --version": the usage or the version on standard output
// (in a message box on Windows, where a GUI program has no console). True when the
// command line was one of them; the tray is then not started. On Windows it needs the
// application object.
bool ShowUsageOrVersion(const QStringList& arguments);

// The same before any application object exists, so that it works without a display;
// false on Windows, whose message box comes later through ShowUsageOrVersion.
bool PrintUsageOrVersion(const QStringList& arguments);
