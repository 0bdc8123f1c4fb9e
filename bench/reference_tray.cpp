// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The least a Qt tray application can be: an icon with a four-entry menu. Start-up time
// and memory of pondrel are measured beside it.
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QMenu menu;
    menu.addMenu(QStringLiteral("Launch"));
    menu.addAction(QStringLiteral("Task List Editor"));
    menu.addAction(QStringLiteral("Settings"));
    menu.addAction(QStringLiteral("Exit"), &app, &QCoreApplication::quit);
    QSystemTrayIcon tray(QIcon(QStringLiteral(PONDREL_ICON_PNG)));
    tray.setContextMenu(&menu);
    tray.show();
    return app.exec();
}
