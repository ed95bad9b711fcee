// Code page 437, the PC's character set, as the terminal shows it.
#pragma once

#include <cstdint>
#include <string_view>

// The UTF-8 bytes for a CP437 character, or an ASCII stand-in when `utf8` is false.
std::string_view GlyphFor(std::uint8_t character, bool utf8);
// The CP437 character for a Unicode code point, or -1 where it has none.
int Cp437FromUnicode(char32_t codePoint);
