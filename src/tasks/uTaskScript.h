// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QString>

// A task script names one file or folder per line; running it opens each of them with
// the desktop's default handler, in file order.

// True for a line that names something to open: its trimmed text (without characters of
// code 32 or below at either end) is not empty, holds no "//" and does not begin with "@".
bool IsScriptPathLine(const QString& line);

// Opens every existing file and folder that the script at scriptPath names, each line used
// exactly as stored. Pending GUI events are processed after every line, so other commands
// (even another run) may run nested inside. A missing script does nothing.
// Throws EFileError when the script exists but cannot be read, and, once every line has
// had its turn, when some paths could not be handed to a handler: one report per run,
// naming how many and why.
void RunTaskScript(const QString& scriptPath);
// The same, but the lines left when the deadline has passed are not opened.
void RunTaskScript(const QString& scriptPath, const QDeadlineTimer& deadline);
