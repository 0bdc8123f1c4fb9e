// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

// pondrel's own icon, for the tray and the windows.
QIcon PondrelAppIcon();

// The desktop theme's icon of that freedesktop name ("document-open"); where the theme
// has none, the picture bundled with pondrel (a null icon for a name pondrel does not bundle).
QIcon ThemedIcon(const QString& freedesktopName);
