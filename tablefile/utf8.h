// One UTF-8 encoder and decoder for every user below the seam, in the tools and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The bytes of one code point into `out` (room for 4); returns how many. A surrogate or a
// value past U+10FFFF has no UTF-8 form and is written as U+FFFD.
constexpr int EncodeUtf8(char32_t codePoint, char* out) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = ReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

void AppendUtf8(std::string& out, char32_t codePoint);

// A character being put together from its bytes, one byte at a time.
struct Utf8Decoder {
    char32_t codePoint = 0;
    char32_t lowest = 0;  // the smallest value that needs this many bytes
    int bytesLeft = 0;
};

// What a byte gives besides a finished code point.
constexpr char32_t Utf8Pending = 0xFFFFFFFE;  // the character needs more bytes
constexpr char32_t Utf8Invalid = 0xFFFFFFFF;  // these bytes are no character

// Feeds one byte and returns the finished code point, Utf8Pending or Utf8Invalid. An
// overlong form, a surrogate and a value past U+10FFFF are invalid, all their bytes
// taken. A byte that breaks off an unfinished character is not taken: the character is
// Utf8Invalid and `*byteLeftOver` is set, so that the byte is read again on its own.
char32_t DecodeUtf8Byte(Utf8Decoder& decoder, std::uint8_t byte, bool* byteLeftOver);
bool Utf8Waiting(const Utf8Decoder& decoder);

// Whole text to code points; each invalid stretch, and a character cut off at the end,
// becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
