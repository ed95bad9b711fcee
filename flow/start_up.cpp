#include "flow/program.h"
#include "flow/program_state.h"
#include "flow/seed.h"
#include "screen/run_error.h"
#include "screen/screen.h"

void StartUp() {
    SeedRandomSource();
    SetStateDefaults();
    HideCursor();
    ClearScreen();
    RestoreScreen(4000);
    DrawFooter();
}

void RunProgram() {
    StartUp();
    MainLoop();
    ExitSequence();
}
