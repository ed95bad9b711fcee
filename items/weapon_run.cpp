#include "items/weapon_run.h"

#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/roll_watch.h"
#include "items/weapon_roll.h"
#include "items/weapon_sheet.h"
#include "screen/continue_mark.h"
#include "screen/screen.h"

namespace {

constexpr int SheetColumn = 3;
constexpr int FirstSheetRow = 15;
constexpr int LastSheetRow = 23;
// The continue mark's cells on the last row are kept free.
constexpr int LastRowEnd = 73;

// The longest start of `text` from `from` on that fits in `width`, broken at a space
// where it has to be broken; returns its length.
int FittingPart(const Text& text, int from, int width) {
    int left = text.length - from;
    if (left <= width) return left;
    for (int cut = width; cut > 0; --cut) {
        if (text.chars[from + cut] == ' ') return cut;
    }
    return width;
}

// A sheet too long for rows 15 to 23 goes on below the banner once the game master has
// read what is there: nothing of it is ever dropped.
int NextSheetPage() {
    WaitAtContinueMark();
    RestoreScreen(RowsTo23);
    return FirstSheetRow;
}

// Types one sheet below the banner: labels at once, values letter by letter, a value too
// long for its row carried on below its own start.
void ShowSheet() {
    int row = FirstSheetRow;
    for (int i = 0; i < WeaponSheet.lineCount; ++i) {
        const SheetLine& line = WeaponSheet.lines[i];
        if (row > LastSheetRow) row = NextSheetPage();
        SetColours(ColourWhite, ColourBlack);
        MoveCursor(SheetColumn, row);
        PutText(line.label);
        int column = SheetColumn + line.label.length;
        int charDelay = i == 0 ? 20 : 10;
        int from = 0;
        while (from < line.value.length) {
            if (row > LastSheetRow) row = NextSheetPage();
            int end = row == LastSheetRow ? LastRowEnd : ScreenColumns;
            int length = FittingPart(line.value, from, end - column + 1);
            TypeText(column, row, TextView(line.value).substr(static_cast<std::size_t>(from),
                                                              static_cast<std::size_t>(length)),
                     ColourRed, ColourBlack, charDelay, 0);
            from += length;
            while (from < line.value.length && line.value.chars[from] == ' ') ++from;
            ++row;
        }
        if (line.value.length == 0) ++row;
    }
}

void GenerateOneWeapon() {
    // Rows 1 to 23: the sheet reaches below the stretch an item clears; the footer stays.
    RestoreScreen(RowsTo23);
    RollIntelligentWeapon();
    BuildWeaponSheet(ItemNumber);
    if (RollWatch.weapon != nullptr) RollWatch.weapon();
    SetColours(ColourWhite, ColourBlack);
    if (OutputChoice == OutputToScreen) {
        ShowSheet();
        WaitAtContinueMark();
        return;
    }
    for (int i = 0; i < WeaponSheet.lineCount; ++i) WriteOutputLine(SheetLineText(WeaponSheet.lines[i]));
    WriteOutputLine(Text{});
}

}  // namespace

void IntelligentWeaponRun() {
    RunGenerator(AskHowMany(20, "Number of Weapons to Generate: [  ]"), GenerateOneWeapon);
    // The main loop's restore stops at column 60 of row 19, short of a sheet's last rows:
    // give all of them back, so that between entries only the banner, footer and menu show.
    RestoreScreen(RowsTo23);
}
