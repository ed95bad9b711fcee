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
constexpr int KeyCodeTab = 9;
constexpr int KeyCodeEnter = 13;
constexpr int KeyCodeEsc = 27;

// Scan codes of the extended keys.
constexpr int KeyCodeF1 = 59;  // F1 to F10 follow one another: 59 to 68
constexpr int KeyCodeF10 = 68;
constexpr int KeyCodeHome = 71;
constexpr int KeyCodeUp = 72;
constexpr int KeyCodePageUp = 73;
constexpr int KeyCodeLeft = 75;
constexpr int KeyCodeRight = 77;
constexpr int KeyCodeEnd = 79;
constexpr int KeyCodeDown = 80;
constexpr int KeyCodePageDown = 81;
constexpr int KeyCodeIns = 82;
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
constexpr int KeyIns = KeyExtended + KeyCodeIns;
constexpr int KeyPageUp = KeyExtended + KeyCodePageUp;
constexpr int KeyPageDown = KeyExtended + KeyCodePageDown;
constexpr int KeyEsc = KeyCodeEsc;
constexpr int KeyTab = KeyCodeTab;
constexpr int KeyF(int n) { return KeyExtended + KeyCodeF1 + n - 1; }  // F1 to F10
