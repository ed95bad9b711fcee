/*
 * Brings up the title screen, then runs the main loop and the exit sequence. Seeding comes first
 * because the session watcher logs the seed.
 */
#include "flow/program.h"
#include "flow/program_state.h"
#include "core/seed.h"
#include "items/roll_watch.h"
#include "core/run_error.h"
#include "screen/screen.h"

void StartUp() {
    SeedRandomSource();
    if (RollWatch.sessionStart != nullptr) RollWatch.sessionStart();
    SetStateDefaults();
    HideCursor();
    ClearScreen();
    RestoreScreen(TitleScreen);
    DrawFooter();
}

void RunProgram() {
    StartUp();
    MainLoop();
    ExitSequence();
}
