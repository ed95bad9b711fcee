#include "platform/unix/key_decoder.h"

#include <string_view>

#include "tablefile/cp437.h"
#include "platform/key_codes.h"
#include "platform/key_table.h"

namespace {

// The key the table gives for Esc, `introducer` and `final` with `number` between them
// (-1: no number), or 0.
int TableKey(char introducer, int number, char final) {
    char sequence[8] = {'\x1b', introducer};
    int length = 2;
    // A lone parameter of 1 before a letter is the same key as none (ESC [ 1 A).
    if (number >= 0 && !(number == 1 && final != '~')) {
        if (number >= 100) sequence[length++] = static_cast<char>('0' + number / 100);
        if (number >= 10) sequence[length++] = static_cast<char>('0' + number / 10 % 10);
        sequence[length++] = static_cast<char>('0' + number % 10);
    }
    sequence[length++] = final;
    return KeyForSequence(std::string_view(sequence, static_cast<std::size_t>(length)));
}

// The key for a CSI sequence ending in `final`, or 0 where it is not a key of the table
// (modified keys among them: those are swallowed whole). Its number is read as a number,
// so that ESC [ 0 3 ~ is ESC [ 3 ~.
int CsiKey(const KeyDecoder& d, char final) {
    if (d.overlong) return 0;
    int number = -1;
    for (int i = 0; i < d.parameterCount; ++i) {
        char c = d.parameters[i];
        if (c < '0' || c > '9') return 0;  // ';' (modifiers), private markers, intermediates
        number = (number < 0 ? 0 : number * 10) + (c - '0');
        if (number > 999) return 0;
    }
    return TableKey('[', number, final);
}

// A byte met outside any sequence.
int GroundByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    switch (byte) {
        case 0x1B: d.mode = KeyDecoder::Escape; return 0;
        case 0x03: keys[0] = KeyBreak; return 1;
        case 0x1A: keys[0] = KeySuspend; return 1;
        case 0x00: return 0;  // a plain 0 would read as the start of an extended key
        default: break;
    }
    if (byte < 0x80) {
        // A byte the table names (the erase character as Backspace), else the character.
        char single = static_cast<char>(byte);
        int key = KeyForSequence(std::string_view(&single, 1));
        keys[0] = key != 0 ? key : byte;
        return 1;
    }
    bool leftOver = false;
    if (DecodeUtf8Byte(d.utf8, byte, &leftOver) == Utf8Pending) d.mode = KeyDecoder::Utf8;
    return 0;  // the first byte of a character, or a byte that begins none
}

// After an Esc: the second byte says what kind of sequence follows.
int EscapeByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    switch (byte) {
        case '[':
            d.mode = KeyDecoder::Csi;
            d.parameterCount = 0;
            d.overlong = false;
            return 0;
        case 'O':
            d.mode = KeyDecoder::Ss3;
            return 0;
        case ']': case 'P': case '_': case '^': case 'X':
            // OSC, DCS, APC, PM, SOS: a terminal's reply or report, never a key.
            d.mode = KeyDecoder::TerminalString;
            return 0;
        case 0x1B:
            // Two Escs: the first was a key of its own.
            keys[0] = KeyEsc;
            return 1;
        default:
            break;
    }
    d.mode = KeyDecoder::Ground;
    if (byte >= 0x20 && byte < 0x7F) return 0;  // Alt with a character: not a key of ours
    keys[0] = KeyEsc;
    return 1 + GroundByte(d, byte, keys + 1);
}

int CsiByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    if (byte >= 0x20 && byte <= 0x3F) {
        if (d.parameterCount < static_cast<int>(sizeof d.parameters)) {
            d.parameters[d.parameterCount++] = static_cast<char>(byte);
        } else {
            d.overlong = true;
        }
        return 0;
    }
    d.mode = KeyDecoder::Ground;
    if (byte == 'M' && d.parameterCount == 0) {
        // An X10 mouse report: its button and position follow as three bytes of any value.
        d.mode = KeyDecoder::MouseReport;
        d.mouseBytesLeft = 3;
        return 0;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        int key = CsiKey(d, static_cast<char>(byte));
        if (key == 0) return 0;
        keys[0] = key;
        return 1;
    }
    // Broken off: what came so far is dropped, the byte counts on its own.
    return GroundByte(d, byte, keys);
}

int Ss3Byte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    d.mode = KeyDecoder::Ground;
    if (byte >= 0x40 && byte <= 0x7E) {
        int key = TableKey('O', -1, static_cast<char>(byte));
        if (key == 0) return 0;
        keys[0] = key;
        return 1;
    }
    if (byte >= 0x20 && byte <= 0x3F) {
        // A modified SS3 key (ESC O 5 A): swallow up to its final byte.
        d.mode = KeyDecoder::Swallow;
        return 0;
    }
    return GroundByte(d, byte, keys);
}

int SwallowByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    if (byte >= 0x20 && byte <= 0x3F) return 0;
    d.mode = KeyDecoder::Ground;
    if (byte >= 0x40 && byte <= 0x7E) return 0;
    return GroundByte(d, byte, keys);
}

int Utf8Byte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    bool leftOver = false;
    char32_t codePoint = DecodeUtf8Byte(d.utf8, byte, &leftOver);
    if (codePoint == Utf8Pending) return 0;
    d.mode = KeyDecoder::Ground;
    if (leftOver) return GroundByte(d, byte, keys);
    if (codePoint == Utf8Invalid) return 0;
    int character = Cp437FromUnicode(codePoint);
    // A glyph of a control code (a smiley, a note) must not act as Enter or Ctrl-Break:
    // those keys have their own bytes.
    if (character < 0x20) return 0;
    keys[0] = character;
    return 1;
}

// Inside a terminal string, up to BEL or ST (ESC \). Ctrl-C, CAN and SUB break it off:
// no reply holds them, so they come from the keyboard, and Ctrl-C must always get through.
int TerminalStringByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    switch (byte) {
        case 0x07:
            d.mode = KeyDecoder::Ground;
            return 0;
        case 0x1B:
            d.mode = KeyDecoder::StringEscape;
            return 0;
        case 0x03: case 0x18: case 0x1A:
            d.mode = KeyDecoder::Ground;
            return GroundByte(d, byte, keys);
        default:
            return 0;
    }
}

int StringEscapeByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    if (byte == '\\') {
        d.mode = KeyDecoder::Ground;
        return 0;
    }
    // An Esc that is no terminator ends the string and begins a sequence of its own.
    d.mode = KeyDecoder::Escape;
    return EscapeByte(d, byte, keys);
}

int MouseReportByte(KeyDecoder& d) {
    if (--d.mouseBytesLeft == 0) d.mode = KeyDecoder::Ground;
    return 0;
}

}  // namespace

int DecodeByte(KeyDecoder& d, std::uint8_t byte, int* keys) {
    switch (d.mode) {
        case KeyDecoder::Ground: return GroundByte(d, byte, keys);
        case KeyDecoder::Escape: return EscapeByte(d, byte, keys);
        case KeyDecoder::Csi: return CsiByte(d, byte, keys);
        case KeyDecoder::Ss3: return Ss3Byte(d, byte, keys);
        case KeyDecoder::Swallow: return SwallowByte(d, byte, keys);
        case KeyDecoder::Utf8: return Utf8Byte(d, byte, keys);
        case KeyDecoder::TerminalString: return TerminalStringByte(d, byte, keys);
        case KeyDecoder::StringEscape: return StringEscapeByte(d, byte, keys);
        case KeyDecoder::MouseReport: return MouseReportByte(d);
    }
    return 0;
}

bool DecoderWaiting(const KeyDecoder& d) { return d.mode != KeyDecoder::Ground; }

int DecodeTimeout(KeyDecoder& d, int* keys) {
    bool loneEscape = d.mode == KeyDecoder::Escape;
    d.mode = KeyDecoder::Ground;
    d.utf8 = Utf8Decoder{};
    if (!loneEscape) return 0;
    keys[0] = KeyEsc;
    return 1;
}
