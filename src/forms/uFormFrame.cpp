// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uFormFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace formframe {

void CentreOnScreen(QWidget& window, const QWidget* screenOf)
{
    if (const QScreen* screen = screenOf ? screenOf->screen() : QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace formframe
