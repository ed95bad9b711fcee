// The PC's screen, keyboard, clock, speaker, files and printer in a Windows console.
#pragma once

#include "platform/platform.h"

// Fills `Platform` for a run without the full screen: the batch commands, the command
// line and the session log. Called first of all, as on Unix.
void StartBatchPlatform();

// Fills `Platform` with the console's implementation and takes over the console.
// Returns false (after its own message) when the program cannot run here.
bool StartWindowsConsole();

// In a console of its own (the program started from Explorer, which closes the window
// as the program ends), says "Press any key to close this window." after the last line
// and waits for a key; in a console the user opened, where a shell shares it, does
// nothing.
void WaitIfConsoleIsOwn();
