// The program's entry in a Windows console: the same start as the terminal program's,
// on the console's platform.
#include "cli/command_line_run.h"
#include "platform/windows/layer.h"

int main(int argc, char** argv) {
    // The command line, the log and the batch commands have the streams of this one.
    StartBatchPlatform();
    int status = RunFromCommandLine(argc, argv, StartWindowsConsole);
    WaitIfConsoleIsOwn();
    return status;
}
