/*
 * Draws the entries, the chosen one a second time over its first drawing, and works out the next
 * choice from a key without redrawing.
 */
#include "screen/menu.h"

#include "screen/screen.h"

namespace {

void DrawEntry(int column, int row, const char* text) {
    MoveCursor(column, row);
    PutText(text);
    EndLine();
}

}  // namespace

void DrawMenu(int column, int firstRow, const char* const* texts, int count, int choice) {
    SetColours(ColourWhite, ColourBlack);
    for (int entry = 1; entry <= count; ++entry) {
        DrawEntry(column, firstRow + entry - 1, texts[entry - 1]);
    }
    SetColours(ColourWhite, ColourRed);
    DrawEntry(column, firstRow + choice - 1, texts[choice - 1]);
}

int MovedChoice(int choice, int count, int key) {
    // Choices count from 1: among 4 entries, Up from 1 gives 4.
    if (key == KeyCodeUp) return choice == 1 ? count : choice - 1;
    if (key == KeyCodeDown) return choice == count ? 1 : choice + 1;
    return choice;
}
