// The console's key events as the PC keyboard gives them.
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/win_key_table.h"

namespace {

struct KeyCase {
    const char* what;
    BOOL down;
    WORD virtualKey;
    WORD scanCode;
    WCHAR character;
    DWORD modifiers;
    int key;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveWhatThePcKeyboardGives) {
    const KeyCase& c = GetParam();
    KEY_EVENT_RECORD event{};
    event.bKeyDown = c.down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = c.virtualKey;
    event.wVirtualScanCode = c.scanCode;
    event.uChar.UnicodeChar = c.character;
    event.dwControlKeyState = c.modifiers;
    EXPECT_EQ(KeyForEvent(event), c.key) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleKeys,
    ::testing::Values(
        KeyCase{"a", TRUE, 'A', 30, L'a', 0, 'a'},
        KeyCase{"A with Shift", TRUE, 'A', 30, L'A', SHIFT_PRESSED, 'A'},
        KeyCase{"a let go", FALSE, 'A', 30, L'a', 0, 0},
        KeyCase{"Enter", TRUE, VK_RETURN, 28, L'\r', 0, KeyEnter},
        KeyCase{"Backspace", TRUE, VK_BACK, 14, L'\b', 0, KeyBackspace},
        KeyCase{"Ctrl-Backspace", TRUE, VK_BACK, 14, 0x7F, LEFT_CTRL_PRESSED, KeyBackspace},
        KeyCase{"Esc", TRUE, VK_ESCAPE, 1, 0x1B, 0, 27},
        KeyCase{"Ctrl-C is Ctrl-Break", TRUE, 'C', 46, 3, LEFT_CTRL_PRESSED, KeyBreak},
        KeyCase{"Up", TRUE, VK_UP, 72, 0, ENHANCED_KEY, KeyUp},
        KeyCase{"Down", TRUE, VK_DOWN, 80, 0, ENHANCED_KEY, KeyDown},
        KeyCase{"Left", TRUE, VK_LEFT, 75, 0, ENHANCED_KEY, KeyLeft},
        KeyCase{"Right", TRUE, VK_RIGHT, 77, 0, ENHANCED_KEY, KeyRight},
        KeyCase{"Home", TRUE, VK_HOME, 71, 0, ENHANCED_KEY, KeyHome},
        KeyCase{"End", TRUE, VK_END, 79, 0, ENHANCED_KEY, KeyEnd},
        KeyCase{"Del", TRUE, VK_DELETE, 83, 0, ENHANCED_KEY, KeyDel},
        KeyCase{"Up on the keypad, Num Lock off", TRUE, VK_UP, 72, 0, 0, KeyUp},
        KeyCase{"Shift-Up is Up, as on the PC", TRUE, VK_UP, 72, 0, SHIFT_PRESSED, KeyUp},
        KeyCase{"Ctrl-Up is no key of ours", TRUE, VK_UP, 72, 0, LEFT_CTRL_PRESSED, 0},
        KeyCase{"F1 with its scan code", TRUE, VK_F1, 59, 0, 0, KeyExtended + 59},
        KeyCase{"F10 with its scan code", TRUE, VK_F10, 68, 0, 0, KeyExtended + 68},
        KeyCase{"Page Down with its scan code", TRUE, VK_NEXT, 81, 0, ENHANCED_KEY, KeyExtended + 81},
        KeyCase{"F11 is not on the PC's keyboard", TRUE, VK_F11, 87, 0, 0, 0},
        KeyCase{"Shift alone", TRUE, VK_SHIFT, 42, 0, SHIFT_PRESSED, 0},
        KeyCase{"Alt-x is no key of ours", TRUE, 'X', 45, L'x', LEFT_ALT_PRESSED, 0},
        KeyCase{"AltGr types its character", TRUE, 'Q', 16, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, '@'},
        KeyCase{"e acute, in CP437", TRUE, 0, 0, 0x00E9, 0, 0x82},
        KeyCase{"the euro sign, not in CP437", TRUE, 0, 0, 0x20AC, 0, 0},
        KeyCase{"a smiley glyph must not act as a control key", TRUE, 0, 0, 0x263A, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
