// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <optional>

// The application object. Handlers report their own failures; notify() is the last net,
// so that no exception ever unwinds through the event loop.
class TPondrelApplication final : public QApplication {
public:
    TPondrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The roles screen readers are told where Qt's own would mislead them (the stand-in window,
// the windows' panels). Start-up calls it before the first window, and so does a test that
// checks the roles; a second call changes nothing.
void InstallAccessibleRoles();

// Start-up: hands the command line (the arguments after the program name) to the file
// handler, else runs the tray window until Exit. Always returns 0, the process's exit code.
int RunPondrel(TPondrelApplication& app, const QStringList& arguments);

// What can be answered before the application object exists, which needs a display: the
// usage and the version (printed, except on Windows), or, with no display at all, one line
// on standard error saying so. The exit code, or nothing when start-up goes on.
std::optional<int> AnswerWithoutDisplay(const QStringList& arguments);

// While it lives, a display that cannot be reached ends the process with one line on
// standard error and exit code 1, where Qt would abort; what Qt says meanwhile is held back
// and passed on once the application object stands.
class TDisplayGuard final {
public:
    TDisplayGuard();
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};
