// What a display last showed, for the displays that must show it again on their own: the
// Unix terminal after a resize or a resume, the Windows console after a size change.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct ShownScreen {
    std::uint8_t screen[ScreenBytes];
    int column = 1;
    int row = 1;
    CursorShape shape = CursorNormal;
    bool any = false;  // false until the first screen is shown
};
extern ShownScreen LastShown;

// Keeps the screen, the cursor and its shape as they are about to be shown.
void KeepLastShown(const std::uint8_t* screen, int column, int row, CursorShape shape);
