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

// Types one sheet below the banner: labels at once, values letter by letter, a value too
// long for its row carried on below its own start.
void ShowSheet() {
    int row = FirstSheetRow;
    for (int i = 0; i < SheetLineCount && row <= LastSheetRow; ++i) {
        const SheetLine& line = SheetLines[i];
        SetColours(15, 0);
        MoveCursor(SheetColumn, row);
        PutText(line.label);
        int column = SheetColumn + line.label.length;
        int charDelay = i == 0 ? 20 : 10;
        int from = 0;
        while (from < line.value.length && row <= LastSheetRow) {
            int end = row == LastSheetRow ? LastRowEnd : 80;
            int length = FittingPart(line.value, from, end - column + 1);
            TypeText(column, row, TextView(line.value).substr(static_cast<std::size_t>(from),
                                                              static_cast<std::size_t>(length)),
                     4, 0, charDelay, 0);
            from += length;
            while (from < line.value.length && line.value.chars[from] == ' ') ++from;
            ++row;
        }
        if (line.value.length == 0) ++row;
    }
}

void GenerateOneWeapon() {
    // Rows 1 to 23: the sheet reaches below the stretch an item clears; the footer stays.
    RestoreScreen(23 * 160);
    RollIntelligentWeapon();
    BuildWeaponSheet(ItemNumber);
    if (WatchWeapon != nullptr) WatchWeapon();
    SetColours(15, 0);
    if (OutputChoice == OutputToScreen) {
        ShowSheet();
        WaitAtContinueMark();
        return;
    }
    for (int i = 0; i < SheetLineCount; ++i) WriteOutputLine(SheetLineText(SheetLines[i]));
    WriteOutputLine(Text{});
}

}  // namespace

void IntelligentWeaponRun() {
    RunGenerator(AskHowMany(20, "Number of Weapons to Generate: [  ]"), GenerateOneWeapon);
}
