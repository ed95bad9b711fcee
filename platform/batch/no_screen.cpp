/*
 * Does nothing for drawing and waiting, and answers each key read with the hang-up.
 */
#include "platform/batch/no_screen.h"

void BatchPresent(const std::uint8_t*, int, int, CursorShape, int) {}
int BatchNextKey() { return KeyHangUp; }
bool BatchBreakPending() { return false; }
void BatchDropKeys() {}
void BatchSleep(int) {}
