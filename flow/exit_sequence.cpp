#include "flow/program.h"
#include "core/run_error.h"
#include "screen/screen.h"

void ExitSequence() {
    SetColours(ColourWhite, ColourBlack);
    ClearScreen();
    // The farewell has no second line on this platform: there is nothing to announce
    // before the prompt comes back.
    TypeText(1, 3, "Initiating DOS prompt sequence.....", ColourWhite, ColourBlack, 130, 1000);
    EndLine();
    ShowCursor();
    Halt(0);
}
