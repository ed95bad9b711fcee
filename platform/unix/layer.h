// The Unix layer's two starts, for the program's entry (app/main.cpp) and the tests that
// run it: no terminal yet, and the terminal taken over.
#pragma once

#include "platform/platform.h"

// Fills `Platform` for a run without a terminal: files as the terminal program has them,
// the streams, the table search, a screen nobody sees, no keys, pauses that do not wait,
// and an exit that never touches a terminal. A run-time error stop says on standard error
// which file it failed on. Called first of all, so that the command line and the session
// log have their streams; the batch commands run on it as it is.
void StartBatchPlatform();

// Fills `Platform` with the Unix terminal implementation and takes over the terminal.
// Returns false (after its own message) when the program cannot run here.
bool StartUnixPlatform();
