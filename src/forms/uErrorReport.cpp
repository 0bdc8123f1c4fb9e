// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uErrorReport.h"

#include <QApplication>
#include <QMessageBox>

namespace errorreport {

namespace {
// Holds the one replaceable handler for error messages: ShowError hands the message to it when one
// is set, and otherwise shows a critical message box over the active window.
Reporter& reporter()
{
    static Reporter instance;
    return instance;
}
} // namespace

void SetReporter(Reporter newReporter)
{
    reporter() = std::move(newReporter);
}

void ShowError(const QString& message)
{
    if (const Reporter& report = reporter()) {
        report(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("pondrel"), message);
}

} // namespace errorreport
