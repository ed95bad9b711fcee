// Text: a length-counted string of at most 255 single-byte code page 437 characters.
// Every assignment, concatenation and line read cuts the result at 255, as the item
// tables and the screen expect.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int TextCapacity = 255;

struct Text {
    std::uint8_t length = 0;
    char chars[TextCapacity] = {};
};

Text MakeText(std::string_view source);
void AppendText(Text& target, std::string_view tail);
void AppendNumber(Text& target, long number);
std::string_view TextView(const Text& text);
// A file name for the platform, which wants it terminated: at most TextCapacity
// characters of `text` and a 0, into `out`.
void CopyToCString(std::string_view text, char (&out)[TextCapacity + 1]);
