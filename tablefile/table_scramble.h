// How item table lines are stored: every character moved by one fixed offset, so the
// tables cannot be read (or spoiled) at a glance. Shared by the program, which reads the
// tables (and makes a table kept as readable text look like one), and by the table tool,
// which writes them.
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

// A character a table line can carry so that the program reads it back as it was meant:
// printable, and not scrambled into a line end (13), an end-of-file mark (26) or a stray
// line feed (10).
constexpr bool StorableInTable(std::uint8_t shown) {
    if (shown < 32 || shown == 127) return false;
    std::uint8_t stored = ScrambleByte(shown);
    return stored != 13 && stored != 26 && stored != 10;
}
