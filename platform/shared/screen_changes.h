// Which cells of the screen buffer differ from what a display shows, for every display
// that keeps a copy of what it shows and sends only what changed: the Unix terminal's
// renderer and the Windows console.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The first and last column (0-based) of `row` (0-based) whose cell differs between the two
// buffers; false when the row is the same in both.
bool RowChanges(const std::uint8_t* shown, const std::uint8_t* screen, int row, int* first,
                int* last);

// A block of rows next to each other that all changed, with the columns from the first to
// the last changed cell in any of them. 0-based and inclusive.
struct ChangedBlock {
    int top, bottom, left, right;
};
// The changes as blocks of adjacent changed rows, top to bottom; returns how many (at most
// ScreenRows / 2 + 1, for rows between two blocks are unchanged).
int ChangedBlocks(const std::uint8_t* shown, const std::uint8_t* screen, ChangedBlock* blocks);
constexpr int MaxChangedBlocks = ScreenRows / 2 + 1;
