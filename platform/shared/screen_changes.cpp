/*
 * Finds the outermost changed columns of each row, then joins neighbouring changed rows into one
 * block wide enough for them all.
 */
#include "platform/shared/screen_changes.h"

#include <cstring>

bool RowChanges(const std::uint8_t* shown, const std::uint8_t* screen, int row, int* first,
                int* last) {
    const int rowStart = row * ScreenColumns * 2;
    // Most rows are untouched between two showings: one comparison settles them.
    if (std::memcmp(shown + rowStart, screen + rowStart, ScreenColumns * 2) == 0) return false;
    int left = 0;
    // Neither this scan nor the one from the right needs a bound: the comparison above showed that
    // some cell differs, and both stop there at the latest.
    while (shown[rowStart + left * 2] == screen[rowStart + left * 2] &&
           shown[rowStart + left * 2 + 1] == screen[rowStart + left * 2 + 1]) {
        ++left;
    }
    int right = ScreenColumns - 1;
    while (shown[rowStart + right * 2] == screen[rowStart + right * 2] &&
           shown[rowStart + right * 2 + 1] == screen[rowStart + right * 2 + 1]) {
        --right;
    }
    *first = left;
    *last = right;
    return true;
}

int ChangedBlocks(const std::uint8_t* shown, const std::uint8_t* screen, ChangedBlock* blocks) {
    int count = 0;
    bool open = false;
    for (int row = 0; row < ScreenRows; ++row) {
        int first = 0, last = 0;
        // An unchanged row closes the block, so the next changed row starts a new one.
        if (!RowChanges(shown, screen, row, &first, &last)) {
            open = false;
            continue;
        }
        if (!open) {
            blocks[count++] = ChangedBlock{row, row, first, last};
            open = true;
            continue;
        }
        // Columns 5 to 9 changed in row 3 and 2 to 7 in row 4 become rows 3 to 4, columns 2 to 9.
        ChangedBlock& block = blocks[count - 1];
        block.bottom = row;
        if (first < block.left) block.left = first;
        if (last > block.right) block.right = last;
    }
    return count;
}
