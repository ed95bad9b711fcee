// The keys the program acts on, named once for the program and its tests.
//
// Two forms of the same keys: the one-byte codes that ReadKeyCode and ReadChar hand to
// menus, pickers and edit fields (a plain character, or the scan code of an extended key
// after its 0), and the keys the platform's NextKey delivers (KeyExtended + the scan code
// for an extended key).
#pragma once

#include "platform/platform.h"

// Plain characters.
constexpr int KeyCodeBackspace = 8;
constexpr int KeyCodeEnter = 13;

// Scan codes of the extended keys.
constexpr int KeyCodeHome = 71;
constexpr int KeyCodeUp = 72;
constexpr int KeyCodeLeft = 75;
constexpr int KeyCodeRight = 77;
constexpr int KeyCodeEnd = 79;
constexpr int KeyCodeDown = 80;
constexpr int KeyCodeDel = 83;

// The same keys as the keyboard delivers them.
constexpr int KeyBackspace = KeyCodeBackspace;
constexpr int KeyEnter = KeyCodeEnter;
constexpr int KeyHome = KeyExtended + KeyCodeHome;
constexpr int KeyUp = KeyExtended + KeyCodeUp;
constexpr int KeyLeft = KeyExtended + KeyCodeLeft;
constexpr int KeyRight = KeyExtended + KeyCodeRight;
constexpr int KeyEnd = KeyExtended + KeyCodeEnd;
constexpr int KeyDown = KeyExtended + KeyCodeDown;
constexpr int KeyDel = KeyExtended + KeyCodeDel;
