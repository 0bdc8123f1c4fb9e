// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// "pondrel --help" and "pondrel --version": the usage or the version on standard output
// (in a message box on Windows, where a GUI program has no console). True when the
// command line was one of them; the tray is then not started.
bool ShowUsageOrVersion(const QStringList& arguments);
