// Brings a terminal from what it shows to what the screen buffer holds, with as few bytes
// as it can: a shadow copy of the terminal's cells, so only changed cells are sent, and
// between two of them on a row the unchanged cells too where that is shorter than a move.
// Pure: it appends bytes to a string and never writes them itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Renderer {
    std::uint8_t shadow[ScreenBytes] = {};
    bool shadowValid = false;   // false: the next render repaints everything
    int terminalColumn = -1;    // where the terminal's cursor is, -1 when not known
    int terminalRow = -1;
    int terminalAttribute = -1; // the SGR state as an attribute byte, -1 when not known
    int terminalShape = -1;     // the cursor shape shown, -1 when not known
    bool utf8 = true;           // false: ASCII stand-ins for the PC's glyphs
    bool linuxConsole = false;  // the Linux console's own cursor shape codes
    bool monochrome = false;    // no colour codes: each attribute as the PC's monochrome
                                // display showed it (see MonochromeStyle)
};

// How a monochrome display shows an attribute, as SGR parts: a coloured background is
// reverse video (the menu highlight, the footer), a blue foreground underlined, a light
// one (light blue to white) bright, the rest normal; the blink bit blinks as in colour.
enum MonochromeBits { MonoBright = 1, MonoUnderline = 2, MonoReverse = 4, MonoBlink = 8 };
int MonochromeStyle(int attribute);

// The bytes that make the terminal show `screen`, the cursor and the bells.
void RenderScreen(Renderer& renderer, const std::uint8_t* screen, int cursorColumn,
                  int cursorRow, CursorShape shape, int bells, std::string& out);
// Forgets what the terminal shows, after a resize, a resume or someone else's output.
void InvalidateRenderer(Renderer& renderer);
