// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QString>

// A task script names one file or folder per line; running it opens each of them with
// the desktop's default handler, in file order.

// True for a line that names something to open: its trimmed text (without characters of
// code 32 or below at either end) is not empty, holds no "//" and does not begin with "@".
bool IsScriptPathLine(const QString& line);

// Runs the task script at scriptPath: opens every existing file and folder it names, in
// file order, each line used exactly as stored; the lines left once the deadline has
// passed are not opened. A missing script does nothing. Throws EFileError when the script
// exists but cannot be read, and, once every line has had its turn, when some of its paths
// name nothing or could not be handed to a handler: one report per run, naming how many
// and which, so that a broken task does not pass unnoticed. What counts as not handed over
// is what the platform can know when the open returns: on Windows the shell's refusal (no
// program for the type, access denied); on Linux only that no opener (xdg-open) could be
// started, since xdg-open looks for a handler after the call has returned.
//
// Pending events are processed after every line, so any command may run nested inside a
// run: another launch (even of the same script), a change of the list under the menu, a
// modal window with its own loop, Exit. The rules for code that the event loop reaches:
// - The runner takes the path by value and reads the whole script before the first line:
//   callers pass what they have, and it may change or vanish while the script runs.
// - What started a run must outlive it: a menu entry's activation goes on in Qt after the
//   run returns, so entries removed meanwhile are retired, not deleted (TLaunchMenu).
//   Hold no pointer to a row, an entry or a window across a run.
// - A modal window opened inside a run keeps the run waiting until it closes.
// - Ending the application inside a run calls QCoreApplication::exit() first, so that
//   every nested loop returns at once (TfrmMain::EndSession), and ends once.
// - A request from another process (a second start) is queued, so that it is handled by
//   the event loop and never inside the call that brought it.
void RunTaskScript(QString scriptPath, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
