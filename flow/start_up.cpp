#include "flow/program.h"
#include "flow/program_state.h"
#include "screen/random_source.h"
#include "screen/run_error.h"
#include "screen/screen.h"

void StartUp() {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    Platform.TimeOfDay(&hour, &minute, &second, &hundredths);
    SeedFromTimeOfDay(hour, minute, second, hundredths);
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
