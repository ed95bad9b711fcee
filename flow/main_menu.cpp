#include "flow/level_roll.h"
#include "flow/program.h"
#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/weapon_run.h"
#include "screen/screen.h"

namespace {

constexpr int MenuColumn = 28;
constexpr const char* MenuTexts[4] = {
    "     Roll for Eldri Items    ",
    "Generate Random Eldri Item(s)",
    "Generate Intelligent Weapon(s)",
    "            Quit             ",
};

void DrawMainMenu() {
    SetColours(15, 0);
    for (int entry = 1; entry <= 4; ++entry) {
        MoveCursor(MenuColumn, 11 + entry);
        PutText(MenuTexts[entry - 1]);
        EndLine();
    }
}

void RunMenuEntry(int entry) {
    switch (entry) {
        case 1:
            RestoreScreen(2050);
            do {
                LevelPickerPass();
            } while (LastKey != 13);
            RestoreScreen(2400);
            RollItemCount();
            MoveCursor(75, 23);
            PutText("    ");
            EndLine();
            break;
        case 2: GenerationRun(); break;
        case 3: IntelligentWeaponRun(); break;
        default: break;
    }
}

}  // namespace

void MainLoop() {
    for (;;) {
        DrawMainMenu();
        SetColours(15, 4);
        MoveCursor(MenuColumn, 11 + MenuChoice);
        PutText(MenuTexts[MenuChoice - 1]);
        EndLine();
        LastKey = ReadKeyCode();
        if (LastKey == 72) MenuChoice = MenuChoice == 1 ? 4 : MenuChoice - 1;
        if (LastKey == 80) MenuChoice = MenuChoice == 4 ? 1 : MenuChoice + 1;
        if (LastKey != 13) continue;
        RunMenuEntry(MenuChoice);
        RestoreScreen(3000);
        if (MenuChoice == 4) return;
    }
}
