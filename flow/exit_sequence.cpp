#include "flow/program.h"
#include "screen/run_error.h"
#include "screen/screen.h"

void ExitSequence() {
    SetColours(15, 0);
    ClearScreen();
    // The farewell has no second line on this platform: there is nothing to announce
    // before the prompt comes back.
    TypeText(1, 3, "Initiating DOS prompt sequence.....", 15, 0, 130, 1000);
    EndLine();
    ShowCursor();
    Halt(0);
}
