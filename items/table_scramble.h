// How item table lines are stored: every character moved by one fixed offset, so the
// tables cannot be read (or spoiled) at a glance. Shared by the program, which reads the
// tables, and by the table tool, which writes them.
#pragma once

#include <cstdint>

// Chosen so that no printable ASCII character (32 to 126) scrambles to 13, which would
// end a line, or to 26, which would end the file.
constexpr std::uint8_t TableScrambleOffset = 0x6B;

constexpr std::uint8_t ScrambleByte(std::uint8_t shown) {
    return static_cast<std::uint8_t>(shown + TableScrambleOffset);
}
constexpr std::uint8_t UnscrambleByte(std::uint8_t stored) {
    return static_cast<std::uint8_t>(stored - TableScrambleOffset);
}
