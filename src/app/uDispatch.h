// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include "tasks/uFileTypes.h"

// pondrel is the file handler of its two file types: started on a task script it edits
// it (one argument) or runs it (more arguments); started on a task list it edits it and,
// on OK, makes it the current task list. In those cases the tray is never started.

// Handles the command line (arguments without the program name) when its first argument
// names a task script or a task list; false when the tray application should start.
bool DispatchCommandLine(const QStringList& arguments);
