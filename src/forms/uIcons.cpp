// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "forms/uIcons.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <utility>

// The resources live in a static library: nothing would pull their initialiser in.
static void ensureIconResources()
{
    static const bool initialised = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace {
// Qt 6 lets any image-format plugin claim even a format it reads itself, so a plain read
// of a PNG loads every plugin installed (the SVG one with Qt Svg, JPEG with libjpeg, ...)
// at start. The built-in reader alone is asked here.
QPixmap builtInPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon decodedAppIcon()
{
    ensureIconResources();
    QIcon icon;
    // On X11 a window icon carries every size as pixel data, for the life of the process:
    // sizes beyond 64 cost the resident tray more memory than the rest of it together.
    // Docks and menus that want larger ones take them from the installed icon theme.
    for (int size : { 16, 22, 24, 32, 48, 64 })
        icon.addPixmap(builtInPng(QStringLiteral(":/icons/pondrel-%1.png").arg(size)));
    return icon;
}
} // namespace

// Decoded once and shared by the application, the tray and the editors (decoding is most of
// the icon's share of the start); freed with the application object, as pixmaps must be.
QIcon PondrelAppIcon()
{
    static QIcon* decoded = nullptr;
    if (!decoded) {
        decoded = new QIcon(decodedAppIcon());
        qAddPostRoutine([] { delete std::exchange(decoded, nullptr); });
    }
    return *decoded;
}

QIcon ThemedIcon(const QString& freedesktopName)
{
    ensureIconResources();
    const QString bundled = QStringLiteral(":/icons/actions/%1").arg(freedesktopName);
    QIcon fallback;
    if (QFile::exists(bundled + QStringLiteral(".png"))) {
        // One picture for each scale of 1, 1.5 and 2: Qt takes the one that fits the screen
        // instead of blurring the small one.
        fallback.addFile(bundled + QStringLiteral(".png"), QSize(22, 22));
        for (int size : { 33, 44 })
            fallback.addFile(bundled + QStringLiteral("-%1.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(freedesktopName, fallback);
}
