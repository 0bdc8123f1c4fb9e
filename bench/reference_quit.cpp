// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The least a Qt Widgets program does between its start and its end: the application
// object, one turn of the event loop, and out. A second pondrel's handover is measured
// beside it.
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
