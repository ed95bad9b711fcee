#include "platform/win_key_table.h"

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace {

// The extended keys the program acts on, by the console's virtual key.
struct NamedKey {
    WORD virtualKey;
    int key;
};
constexpr NamedKey NamedKeys[] = {
    {VK_UP, KeyUp},     {VK_DOWN, KeyDown}, {VK_LEFT, KeyLeft}, {VK_RIGHT, KeyRight},
    {VK_HOME, KeyHome}, {VK_END, KeyEnd},   {VK_DELETE, KeyDel},
};

// The other extended keys of the PC keyboard the terminal program knows too: the console
// hands over their PC scan code itself.
bool OtherExtendedKey(WORD virtualKey) {
    return virtualKey == VK_INSERT || virtualKey == VK_PRIOR || virtualKey == VK_NEXT ||
           (virtualKey >= VK_F1 && virtualKey <= VK_F10);
}

constexpr DWORD AltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD CtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

int CharacterKey(WCHAR character, DWORD modifiers) {
    // AltGr is Ctrl and Alt together and types characters; Alt alone with a character is
    // not a key of ours, as on the terminal.
    if ((modifiers & AltKeys) != 0 && (modifiers & CtrlKeys) == 0) return 0;
    if (character == 3) return KeyBreak;
    if (character == 0x7F) return KeyBackspace;  // Ctrl-Backspace
    if (character < 0x80) return character;
    int cp437 = Cp437FromUnicode(character);
    // A glyph of a control code (a smiley, a note) must not act as Enter or Ctrl-Break.
    return cp437 >= 0x20 ? cp437 : 0;
}

}  // namespace

int KeyForEvent(const KEY_EVENT_RECORD& event) {
    if (!event.bKeyDown) return 0;
    if (event.uChar.UnicodeChar != 0) {
        return CharacterKey(event.uChar.UnicodeChar, event.dwControlKeyState);
    }
    // A modified extended key gives codes of its own on the PC; the terminal program
    // ignores those, and so does this one.
    if ((event.dwControlKeyState & (AltKeys | CtrlKeys)) != 0) return 0;
    for (const NamedKey& named : NamedKeys) {
        if (named.virtualKey == event.wVirtualKeyCode) return named.key;
    }
    if (OtherExtendedKey(event.wVirtualKeyCode)) return KeyExtended + event.wVirtualScanCode;
    return 0;
}
