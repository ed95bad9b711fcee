// The console's key events as the PC keyboard gives them.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "platform/key_table.h"
#include "platform/windows/console_key_table.h"

namespace {

// One row of the table below: the parts of a console key event that vary from case to case, and
// the key code KeyForEvent must return for them. A row with key 0 expects the event to give no
// key.
struct KeyCase {
    const char* what;
    BOOL down;
    WORD virtualKey;
    WORD scanCode;
    // A UTF-16 unit, 0 where the key types no character.
    WCHAR character;
    DWORD modifiers;
    int key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing case would be printed as raw bytes.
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

// Rows near each other differ in the one thing they test: left Alt with x gives 0, but right Alt
// with left Ctrl, which is how AltGr arrives, gives its character '@'. U+00E9 becomes its CP437
// byte 0x82, while U+263A must give 0, since its CP437 byte is 1, the code of Ctrl-A. Tests are
// named by index because the descriptions hold spaces and punctuation, which test names may not;
// inserting a row renumbers those after it.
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

// Virtual key and modifiers stay zero, so KeyForEvent has only the scan code or the character to
// go by. From here on the name hides the key code KeyDown, which the table above uses, so this
// function must stay below it.
KEY_EVENT_RECORD KeyDown(WORD scanCode, WCHAR character) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = TRUE;
    event.wRepeatCount = 1;
    event.wVirtualScanCode = scanCode;
    event.uChar.UnicodeChar = character;
    return event;
}

bool InKeyTable(int key) {
    for (int i = 0; i < KeyTableSize; ++i) {
        if (KeyTable[i].key == key) return true;
    }
    return false;
}

// A key added once to the one key table is a key of the console's too: an extended key by
// the scan code the console hands over, a control key by the byte a terminal sends for it.
TEST(ConsoleKeysFromTheKeyTable, EveryKeyOfTheTableComesFromTheConsole) {
    for (int i = 0; i < KeyTableSize; ++i) {
        const KeyTableEntry& entry = KeyTable[i];
        // An extended key is KeyExtended plus its scan code, so KeyExtended + 59 is sent as scan
        // code 59 with no character.
        if (entry.key >= KeyExtended) {
            const WORD scanCode = static_cast<WORD>(entry.key - KeyExtended);
            EXPECT_EQ(KeyForEvent(KeyDown(scanCode, 0)), entry.key) << entry.webName;
        }
        for (const char* form : entry.sequences) {
            // Unused slots are null, and longer sequences cannot fit in the single character of an
            // event.
            if (form == nullptr || std::string(form).size() != 1) continue;
            // Through unsigned char, because a signed char of 0x80 or more would be sign-extended,
            // 0x82 to 0xFF82.
            const WCHAR character = static_cast<unsigned char>(form[0]);
            EXPECT_EQ(KeyForEvent(KeyDown(0, character)), entry.key) << entry.webName;
        }
    }
}

// The reverse of the test above: each one-byte scan code without a table entry must give 0, so a
// key accepted without being in the table fails here.
TEST(ConsoleKeysFromTheKeyTable, NoOtherScanCodeIsAKey) {
    for (int scanCode = 0; scanCode < 0x100; ++scanCode) {
        if (InKeyTable(KeyExtended + scanCode)) continue;
        EXPECT_EQ(KeyForEvent(KeyDown(static_cast<WORD>(scanCode), 0)), 0) << scanCode;
    }
}

}  // namespace
