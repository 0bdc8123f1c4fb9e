// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <Qt>

class QWidget;

// What a window's .ui file cannot say: the window-manager decorations it asks for, and
// where it first appears.
namespace formframe {

// A dialog of fixed size: a title and a close box; no context help, minimise or maximise.
constexpr Qt::WindowFlags FixedDialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// A window of its own (taskbar button), resizable, maximise but no minimise.
constexpr Qt::WindowFlags EditorWindow = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Moves the window into the middle of the available area of the screen screenOf is on,
// or of the primary screen when there is no screenOf.
void CentreOnScreen(QWidget& window, const QWidget* screenOf);

} // namespace formframe
