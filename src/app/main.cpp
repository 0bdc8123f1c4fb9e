// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"
#include "platform/uPlatform.h"

int main(int argc, char** argv)
{
    // Taken first: the application object removes the options it knows from its copy.
    const QStringList arguments = platform::commandLineArguments(argc, argv);
    TPondrelApplication app(argc, argv);
    return RunPondrel(app, arguments);
}
