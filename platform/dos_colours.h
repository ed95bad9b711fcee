// The sixteen colours of the PC text screen and how a cell's attribute byte holds them,
// named once for the program, its title image and its tests.
#pragma once

#include <cstdint>

constexpr int ColourBlack = 0;
constexpr int ColourBlue = 1;
constexpr int ColourGreen = 2;
constexpr int ColourCyan = 3;
constexpr int ColourRed = 4;
constexpr int ColourMagenta = 5;
constexpr int ColourBrown = 6;
constexpr int ColourLightGrey = 7;
constexpr int ColourDarkGrey = 8;
constexpr int ColourLightBlue = 9;
constexpr int ColourLightGreen = 10;
constexpr int ColourLightCyan = 11;
constexpr int ColourLightRed = 12;
constexpr int ColourLightMagenta = 13;
constexpr int ColourYellow = 14;
constexpr int ColourWhite = 15;

// Bits 0 to 3 the foreground (any of the sixteen), bits 4 to 6 the background (the first
// eight only), bit 7 blink.
constexpr std::uint8_t CellAttribute(int foreground, int background) {
    return static_cast<std::uint8_t>((background & 7) << 4 | (foreground & 15));
}
constexpr int ForegroundOf(std::uint8_t attribute) { return attribute & 15; }
constexpr int BackgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 7; }
