/*
 * Copies the screen's bytes instead of keeping the pointer, so the caller's buffer may change
 * afterwards.
 */
#include "platform/shared/last_shown.h"

#include <cstring>

ShownScreen LastShown;

void KeepLastShown(const std::uint8_t* screen, int column, int row, CursorShape shape) {
    std::memcpy(LastShown.screen, screen, ScreenBytes);
    LastShown.column = column;
    LastShown.row = row;
    LastShown.shape = shape;
    LastShown.any = true;
}
