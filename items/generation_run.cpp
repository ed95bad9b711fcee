/*
 * Asks for a number of items and rolls them one after another. RunGenerator holds the order of a
 * run: choose the output, open it, make the rounds, close it. The round itself is passed in as a
 * function, which finds its number in ItemNumber and its destination in OutputChoice.
 */
#include "items/generation_run.h"

#include <cstddef>

#include "items/item_output.h"
#include "items/item_roll.h"
#include "items/roll_watch.h"
#include "screen/continue_mark.h"
#include "screen/edit_field.h"
#include "screen/screen.h"

int ItemsToGenerate = 0;
int ItemNumber = 0;

int AskHowMany(int column, std::string_view promptText) {
    // The field sits inside the prompt's brackets, so a prompt of another length keeps
    // its field in place without a second column to keep in step.
    std::size_t bracket = promptText.find('[');
    // For the prompt of GenerationRun the bracket is at index 29, so from column 20 the field
    // starts at 20 + 29 + 1 = 50. Without a bracket the field follows the text.
    int fieldColumn = column + static_cast<int>(bracket == std::string_view::npos
                                                     ? promptText.size()
                                                     : bracket + 1);
    RestoreScreen(RowsTo17Column20);
    TypeText(column, 15, promptText, ColourWhite, ColourBlack, 40, 0);
    SetColours(ColourRed, ColourBlack);
    ShowCursor();
    Text digits = EditField(fieldColumn, 15, 2, EditDigits);
    int count = 0;
    // "42" gives 4, then 4 * 10 + 2 = 42; an empty field skips the loop and leaves 0.
    for (int i = 0; i < digits.length; ++i) count = count * 10 + (digits.chars[i] - '0');
    HideCursor();
    RestoreScreen(RowsTo18Column40);
    return count;
}

void GenerateOneItem() {
    RestoreScreen(RowsTo19Column60);
    RollItem();
    // The watcher hears of the item before it is shown or written, and so before the wait at the
    // continue mark.
    if (RollWatch.item != nullptr) RollWatch.item();
    SetColours(ColourWhite, ColourBlack);
    switch (OutputChoice) {
        case OutputToScreen:
            MoveCursor(18, 15);
            PutText("Item # ");
            PutNumber(ItemNumber);
            PutText(": ");
            EndLine();
            TypeText(29, 15, TextView(ItemText), ColourRed, ColourBlack, 20, 0);
            WaitAtContinueMark();
            break;
        case OutputToFile:
        case OutputToPrinter:
            WriteOutputLine(ItemText);
            break;
        default:
            break;
    }
}

void RunGenerator(int count, void (*generateOne)()) {
    if (count > 0) {
        ChooseOutput();
        OpenOutput();
        ItemNumber = 1;
        for (int i = 0; i < count; ++i) {
            generateOne();
            // Raised after the round, so the watchers see the item's own number; after 3 items it
            // is left at 4.
            ++ItemNumber;
        }
    }
    EraseContinueMark();
    // After a count of 0 this does nothing, because the previous CloseOutput left OutputInUse.to
    // at OutputNone.
    CloseOutput();
}

void GenerationRun() {
    ItemsToGenerate = AskHowMany(20, "Number of Items to Generate: [  ]");
    RunGenerator(ItemsToGenerate, GenerateOneItem);
}
