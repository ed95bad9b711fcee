// The program as a shell starts it, once its platform has the shell's side of the seam:
// the command line, then the session log, then a batch command, or the full screen on the
// platform `startScreen` takes over (false, after its own message, when it cannot). The
// exit status.
#pragma once

int RunFromCommandLine(int argc, char** argv, bool (*startScreen)());
