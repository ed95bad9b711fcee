// Code page 437, the PC's character set, as the terminal shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 bytes for a CP437 character, or an ASCII stand-in when `utf8` is false.
std::string_view GlyphFor(std::uint8_t character, bool utf8);
// Appends CP437 text to `out` as UTF-8, every character as the glyph the screen shows for
// it: how the tables' bytes reach anything that is not the screen.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// The Unicode code point the screen shows for a CP437 character (all in the BMP).
char32_t UnicodeFor(std::uint8_t character);
// The CP437 character for a Unicode code point, or -1 where it has none.
int Cp437FromUnicode(char32_t codePoint);
