/*
 * Runs the program in a fixed order: command line, session log, then either a batch run or, once
 * startScreen succeeds, the full screen.
 */
#include "flow/batch.h"
#include "flow/command_line.h"
#include "flow/program.h"
#include "flow/session_log.h"

int RunFromCommandLine(int argc, char** argv, bool (*startScreen)()) {
    int status = ReadCommandLine(argc, argv);
    if (status != GoOnToFullScreen) return status;
    if (!LogFileName.empty() && !StartSessionLog()) return 1;
    if (BatchCommand != NoBatchCommand) return RunBatch();
    if (!startScreen()) return 1;
    RunProgram();
    return 0;
}
