// Code page 437, the PC's character set, as the terminal shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 bytes for a CP437 character, or an ASCII stand-in when `utf8` is false.
std::string_view GlyphFor(std::uint8_t character, bool utf8);
// Appends CP437 text to `out` as UTF-8, every character as the glyph the screen shows for
// it: how the tables' bytes reach anything that is not the screen.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// The Unicode code point the screen shows for a CP437 character (all in the BMP).
char32_t UnicodeFor(std::uint8_t character);
// The CP437 character for a Unicode code point, or -1 where it has none.
int Cp437FromUnicode(char32_t codePoint);

// A character of UTF-8 text that code page 437 cannot show, where it stands: line and
// column counted from 1, the column in characters. `codePoint` is ReplacementCharacter
// for bytes that are no UTF-8 at all.
struct MissingCharacter {
    int line = 0;
    int column = 0;
    char32_t codePoint = 0;
    bool notUtf8 = false;
};
// UTF-8 text as code page 437, character for character; line feeds and carriage returns
// stay as they are. A character with no code page 437 form, and each stretch of bytes
// that is not UTF-8, becomes '?' and is listed in `missing` when that is given.
std::string Cp437FromUtf8(std::string_view utf8, std::vector<MissingCharacter>* missing = nullptr);
