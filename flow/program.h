// The program from start-up to its farewell, on whatever platform `Platform` holds.
#pragma once

void StartUp();
void MainLoop();
// Types the farewell and ends the program with status 0; does not return.
void ExitSequence();
// All three in order.
void RunProgram();

// The program as a shell starts it, once its platform has the shell's side of the seam:
// the command line, then the session log, then a batch command, or the full screen on the
// platform `startScreen` takes over (false, after its own message, when it cannot). The
// exit status.
int RunFromCommandLine(int argc, char** argv, bool (*startScreen)());
