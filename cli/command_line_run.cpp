/*
 * Turns the command line into an exit status, opening the session log ahead of both the batch and
 * the full-screen path, so that a log that cannot be opened ends the run first.
 */
#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/command_line_run.h"
#include "flow/program.h"
#include "cli/session_log.h"

int RunFromCommandLine(int argc, char** argv, bool (*startScreen)()) {
    int status = ReadCommandLine(argc, argv);
    if (status != GoOnToFullScreen) return status;
    if (int logStatus = 1; !LogFileName.empty() && !StartSessionLog(&logStatus)) return logStatus;
    if (BatchCommand != NoBatchCommand) return RunBatch();
    if (!startScreen()) return 1;
    RunProgram();
    return 0;
}
