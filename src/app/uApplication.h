// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The application object. Handlers report their own failures; notify() is the last net,
// so that no exception ever unwinds through the event loop.
class TPondrelApplication final : public QApplication {
public:
    TPondrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up: hands the command line (the arguments after the program name) to the file
// handler, else runs the tray window until Exit. Always returns 0, the process's exit code.
int RunPondrel(TPondrelApplication& app, const QStringList& arguments);
