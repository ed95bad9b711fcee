/*
 * Shows the level picker and the count roll. LevelPickerPass handles one key a call, so its caller
 * repeats it until the key it wants; RollItemCount then passes ShowCountSoFar to RollCount, which
 * calls it after each roll, so the screen follows ItemCount as it grows.
 */
#include "flow/level_roll.h"

#include "flow/program_state.h"
#include "screen/continue_mark.h"
#include "screen/screen.h"

namespace {

// Odd levels stand in row 14 with the next even one below, 4 columns to a pair: levels 7 and 8
// both give 20 + 4 * 3 = 32.
int LevelColumn(int level) { return 20 + 4 * ((level - 1) / 2); }
int LevelRow(int level) { return level % 2 == 1 ? 14 : 15; }

}  // namespace

void LevelPickerPass() {
    SetColours(ColourWhite, ColourBlack);
    MoveCursor(27, 12);
    PutText("Please Select your Level:");
    EndLine();
    MoveCursor(20, 14);
    PutText(" 1   3   5   7   9   11  13  15  17  19 ");
    EndLine();
    MoveCursor(20, 15);
    PutText(" 2   4   6   8   10  12  14  16  18  20 ");
    EndLine();
    DrawFooter();

    SetColours(ColourWhite, ColourRed);
    MoveCursor(LevelColumn(Level), LevelRow(Level));
    Text label = MakeText(" ");
    AppendNumber(label, Level);
    AppendText(label, " ");
    PutText(label);
    EndLine();

    LastKey = ReadKeyCode();
    if (LastKey == KeyCodeUp) Level = Level == 1 ? 20 : Level - 1;
    if (LastKey == KeyCodeDown) Level = Level == 20 ? 1 : Level + 1;
    // Left and right change the level by 2 to stay in the row, and stop at its ends, where up and
    // down wrap between 1 and 20.
    if (LastKey == KeyCodeLeft && Level > 2) Level -= 2;
    if (LastKey == KeyCodeRight && Level < 19) Level += 2;
}

namespace {

// After each roll of the count: the count so far, then a pause.
void ShowCountSoFar() {
    SetColours(ColourLightRed, Background);
    MoveCursor(30, 13);
    PutText("Calculating Eldri Items");
    EndLine();
    SetColours(ColourLightRed, Background);
    MoveCursor(30, 14);
    PutText("    for Level ");
    PutNumber(Level);
    PutText(" PC");
    EndLine();
    SetColours(ColourWhite, ColourBlack);
    MoveCursor(32, 16);
    PutText("# of Eldri Items: ");
    PutNumber(ItemCount);
    EndLine();
    Pause(200);
}

}  // namespace

void RollItemCount() {
    SetColours(ColourWhite, ColourBlack);
    RollCount(Level, ShowCountSoFar);
    MoveCursor(28, 18);
    PutText("Your PC has ");
    PutNumber(ItemCount);
    PutText(" Eldri Items !");
    EndLine();
    WaitAtContinueMark();
}
