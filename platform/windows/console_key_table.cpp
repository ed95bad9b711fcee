#include "platform/windows/console_key_table.h"

#include <string_view>

#include "tablefile/cp437.h"
#include "platform/key_codes.h"
#include "platform/key_table.h"

namespace {

constexpr DWORD AltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD CtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// With processed input off, Ctrl-C arrives as its control character, not as a signal.
constexpr WCHAR CtrlCCharacter = 0x03;
constexpr WCHAR FirstPrintable = 0x20;
constexpr WCHAR DeleteCharacter = 0x7F;
constexpr WCHAR FirstNonAscii = 0x80;

// A control character is the key the one key table gives for it as a terminal's byte
// (Ctrl-Backspace's DEL is Backspace there too); any other stays the character it is.
int ControlCharacterKey(WCHAR character) {
    const char byte = static_cast<char>(character);
    const int key = KeyForSequence(std::string_view(&byte, 1));
    return key != 0 ? key : character;
}

int CharacterKey(WCHAR character, DWORD modifiers) {
    // AltGr is Ctrl and Alt together and types characters; Alt alone with a character is
    // not a key of ours, as on the terminal.
    if ((modifiers & AltKeys) != 0 && (modifiers & CtrlKeys) == 0) return 0;
    if (character == CtrlCCharacter) return KeyBreak;
    if (character < FirstPrintable || character == DeleteCharacter) {
        return ControlCharacterKey(character);
    }
    if (character < FirstNonAscii) return character;
    int cp437 = Cp437FromUnicode(character);
    // A glyph of a control code (a smiley, a note) must not act as Enter or Ctrl-Break.
    return cp437 >= FirstPrintable ? cp437 : 0;
}

// The console hands over the PC scan code itself, so an extended key is known by the one
// key table having its code, and a key added there works here as on the terminal.
int ExtendedKey(WORD scanCode) {
    const int key = KeyExtended + scanCode;
    for (int i = 0; i < KeyTableSize; ++i) {
        if (KeyTable[i].key == key) return key;
    }
    return 0;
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
    return ExtendedKey(event.wVirtualScanCode);
}
