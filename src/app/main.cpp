// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"

int main(int argc, char** argv)
{
    TPondrelApplication app(argc, argv);
    return RunPondrel(app);
}
