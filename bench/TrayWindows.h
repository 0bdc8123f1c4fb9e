// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstring>

// Windows below trayer's "panel": one more than the panel's own once an icon has docked;
// -1 without a display.
inline int windowsInTray()
{
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!pipe)
        return -1;
    int count = 0;
    int panelDepth = -1;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        int depth = 0;
        while (line[depth] == ' ')
            ++depth;
        if (panelDepth < 0) {
            if (strstr(line, "\"panel\""))
                panelDepth = depth;
            continue;
        }
        if (depth <= panelDepth)
            break;
        if (strncmp(line + depth, "0x", 2) == 0)
            ++count;
    }
    pclose(pipe);
    return panelDepth < 0 ? -1 : count;
}
