// The program's entry in a Windows console: the same start as the terminal program's,
// on the console's platform.
#include "flow/batch.h"
#include "flow/command_line.h"
#include "flow/program.h"
#include "flow/session_log.h"
#include "platform/win_platform.h"

int main(int argc, char** argv) {
    int status = ReadCommandLine(argc, argv);
    if (status != GoOnToFullScreen) return status;
    if (!LogFileName.empty() && !StartSessionLog()) return 1;
    if (BatchCommand != NoBatchCommand) return RunBatch();
    if (!StartWindowsConsole()) return 1;
    RunProgram();
    return 0;
}
