// A batch run's seam has no screen and no keyboard, on every platform: these stand in for
// them, so that a stray call finds nothing to show and no key but the hang-up.
#pragma once

#include <cstdint>

#include "platform/platform.h"

void BatchPresent(const std::uint8_t* screen, int cursorColumn, int cursorRow, CursorShape shape, int bells);
int BatchNextKey();
bool BatchBreakPending();
void BatchDropKeys();
void BatchSleep(int milliseconds);
