// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <Qt>

class QWidget;

// What a window's .ui file cannot say: the window-manager decorations it asks for, where it
// first appears, and how its designed size meets the user's font and screen.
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

// Whether the window's font is larger than the one the windows were designed for (9 points
// at 96 dots per inch): then their fixed sizes give way to what the text needs.
bool LargerFont(const QWidget& window);

// The size for a window designed at `designed`: that size with the designed font; with a
// larger one, room for what its layout needs, the children whose width or height the design
// fixes growing too. Never more than the available area of the screen (as CentreOnScreen),
// less its frame: there the contents shrink or scroll.
QSize FittedSize(QWidget& window, QSize designed, const QWidget* screenOf);

// A dialog of fixed size (designed as its .ui gives it: minimum = maximum) fixed at its
// FittedSize.
void FitFixedDialog(QWidget& window, const QWidget* screenOf);

} // namespace formframe
