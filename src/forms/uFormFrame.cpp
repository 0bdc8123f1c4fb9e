// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uFormFrame.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace formframe {

namespace {

const QScreen* ScreenFor(const QWidget* screenOf)
{
    return screenOf ? screenOf->screen() : QGuiApplication::primaryScreen();
}

// The client area a window can have on the screen: its available area less a title bar and
// borders, which the window manager draws and Qt cannot measure before the window is shown.
QSize RoomOnScreen(const QWidget& window, const QScreen* screen)
{
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QStyle* style = window.style();
    const int border = 2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return screen->availableGeometry().size() - QSize(border, border + title);
}

// Widths and heights that the design fixes (minimum = maximum) grow to the size hint: text
// and what holds text. Children first, so that a panel then asks for room for its buttons.
// Pictures keep their sizes.
void GrowFixedChildren(QWidget& window)
{
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget* child = *it;
        if (child->isWindow() || qobject_cast<QToolButton*>(child) || qobject_cast<QToolBar*>(child))
            continue;
        const QSize hint = child->sizeHint();
        if (child->minimumWidth() > 0 && child->minimumWidth() == child->maximumWidth()
            && hint.width() > child->minimumWidth())
            child->setFixedWidth(hint.width());
        if (child->minimumHeight() > 0 && child->minimumHeight() == child->maximumHeight()
            && hint.height() > child->minimumHeight())
            child->setFixedHeight(hint.height());
    }
}

} // namespace

void CentreOnScreen(QWidget& window, const QWidget* screenOf)
{
    if (const QScreen* screen = ScreenFor(screenOf))
        window.move(screen->availableGeometry().center() - window.rect().center());
}

bool LargerFont(const QWidget& window)
{
    constexpr qreal DesignedPixels = 9.0 * 96.0 / 72.0;
    const QFontInfo font(window.font());
    return font.pixelSize() > DesignedPixels + 0.5;
}

QSize FittedSize(QWidget& window, QSize designed, const QWidget* screenOf)
{
    QSize size = designed;
    if (LargerFont(window)) {
        // Children first: the rows they sit in then ask for room for them.
        GrowFixedChildren(window);
        if (QLayout* layout = window.layout()) {
            layout->activate();
            size = size.expandedTo(layout->totalMinimumSize());
            if (layout->hasHeightForWidth())
                size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
        }
    }
    return size.boundedTo(RoomOnScreen(window, ScreenFor(screenOf)));
}

void FitFixedDialog(QWidget& window, const QWidget* screenOf)
{
    window.setFixedSize(FittedSize(window, window.minimumSize(), screenOf));
}

} // namespace formframe
