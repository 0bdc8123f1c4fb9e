// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "app/uApplication.h"
#include "platform/uPlatform.h"

int main(int argc, char** argv)
{
    // Taken first: the application object removes the options it knows from its copy.
    const QStringList arguments = platform::commandLineArguments(argc, argv);
    if (const std::optional<int> exitCode = AnswerWithoutDisplay(arguments))
        return *exitCode;
    std::optional<TDisplayGuard> guard(std::in_place);
    TPondrelApplication app(argc, argv);
    guard.reset();
    return RunPondrel(app, arguments);
}
