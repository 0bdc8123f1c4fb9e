// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The one place where a failing command is reported: the message goes to a message box
// and the application carries on. Every event handler that may fail runs its body through
// Guarded(), so no exception unwinds through Qt's event loop.
namespace errorreport {

void ShowError(const QString& message);

// Tests record reports instead of showing a message box; an empty function restores it.
using Reporter = std::function<void(const QString& message)>;
void SetReporter(Reporter reporter);

// Runs body; a std::exception (or anything else) thrown from it is reported. Returns
// true when the body ran to its end.
template <typename Body> bool Guarded(Body&& body) noexcept
{
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QCoreApplication::translate("errorreport", "Unknown error"));
    }
    return false;
}

} // namespace errorreport
