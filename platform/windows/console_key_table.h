// The Windows console's key events as the PC keyboard gives them: a plain character, or
// an extended key with its scan code, the keys known from the one key table. Pure, so
// every event can be tested.
#pragma once

#include <windows.h>

// The key one key-down event gives, KeyBreak for Ctrl-C, or 0 for none (a key let go, a
// Shift or Ctrl on its own, a key with Ctrl or Alt held, a character CP437 lacks).
int KeyForEvent(const KEY_EVENT_RECORD& event);
