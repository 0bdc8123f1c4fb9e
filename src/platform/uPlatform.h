// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The few things pondrel asks of the operating system. One implementation file per
// system (uPlatform_linux.cpp, uPlatform_windows.cpp), chosen by the build.
namespace platform {

// True for an existing item that is not a directory; links are followed.
bool fileExists(const QString& path);
// True for an existing directory; links are followed.
bool directoryExists(const QString& path);

// Creates the folder with any missing parents; true when it exists afterwards.
bool createFolderPath(const QString& path);

// The path made absolute from the current folder; an absolute path is returned as it is.
QString absolutePath(const QString& path);

// The system's reason why the file at path cannot be created or replaced, as its own error
// text ("Permission denied", "Read-only file system"); fallback when nothing on the way to
// the file explains it (a full disk shows only in the write's own error).
QString createFailureReason(const QString& path, const QString& fallback);

// The platform's path separator ('\\' on Windows, '/' elsewhere).
QChar pathSeparator();

// The per-user application-data folder, always ending in the path separator.
// Windows: the named value of the user's "Shell Folders" registry key (read only);
// elsewhere the XDG config folder. A folder that cannot be found gives a lone separator.
QString shellFolder(const QString& valueName);

// Hands the path to the desktop's default handler and returns at once; the handler is
// not waited for. Never goes through a shell. When no handler could be started, false,
// and why names the reason in words for the user.
// Linux: the open goes through QDesktopServices, which needs a QGuiApplication; under a
// QCoreApplication (or none) every open fails.
bool openWithDefaultHandler(const QString& path, QString* why = nullptr);

// The process's command-line arguments after the program name, exactly as it received
// them: read before the application object takes out the options it knows.
QStringList commandLineArguments(int argc, char** argv);

// Why no window can be shown, in a few words; empty when the environment or the command line
// names a display or a Qt platform (whether it can be reached shows only when the GUI
// starts). Reads a few variables and nothing else. Windows always has its desktop.
QString missingDisplayReason(const QStringList& arguments);

// Tests replace the default-handler open to record what would be opened; an empty
// function restores the real one.
using OpenHandler = std::function<bool(const QString& path)>;
void setOpenHandler(OpenHandler handler);

} // namespace platform
