/*
 * Starts the program: command line, then session log, then a batch run or the full screen, with
 * StartUnixPlatform called only for the latter.
 */
#include "flow/batch.h"
#include "flow/command_line.h"
#include "flow/program.h"
#include "flow/session_log.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    int status = ReadCommandLine(argc, argv);
    if (status != GoOnToFullScreen) return status;
    if (!LogFileName.empty() && !StartSessionLog()) return 1;
    if (BatchCommand != NoBatchCommand) return RunBatch();
    if (!StartUnixPlatform()) return 1;
    RunProgram();
    return 0;
}
