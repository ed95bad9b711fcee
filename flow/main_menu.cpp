/*
 * Runs the main menu: each pass draws it, reads one key and updates MenuChoice, and Enter runs the
 * chosen entry and restores the screen. Quit has no work of its own; it makes MainLoop return.
 */
#include "flow/level_roll.h"
#include "flow/program.h"
#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/weapon_run.h"
#include "screen/continue_mark.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace {

constexpr int MenuColumn = 28;
constexpr const char* MenuTexts[4] = {
    "     Roll for Eldri Items    ",
    "Generate Random Eldri Item(s)",
    "Generate Intelligent Weapon(s)",
    "            Quit             ",
};

void RunMenuEntry(int entry) {
    switch (entry) {
        case 1:
            RestoreScreen(RowsTo13Column65);
            // The test comes last because LastKey still holds the Enter that chose this entry;
            // tested first, it would skip the picker.
            do {
                LevelPickerPass();
            } while (LastKey != KeyCodeEnter);
            RestoreScreen(RowsTo15);
            RollItemCount();
            EraseContinueMark();
            break;
        case 2: GenerationRun(); break;
        case 3: IntelligentWeaponRun(); break;
        default: break;
    }
}

}  // namespace

void MainLoop() {
    for (;;) {
        DrawMenu(MenuColumn, 12, MenuTexts, 4, MenuChoice);
        LastKey = ReadKeyCode();
        MenuChoice = MovedChoice(MenuChoice, 4, LastKey);
        if (LastKey != KeyCodeEnter) continue;
        RunMenuEntry(MenuChoice);
        RestoreScreen(RowsTo19Column60);
        if (MenuChoice == 4) return;
    }
}
