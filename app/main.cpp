// The terminal program's entry.
#include "cli/command_line_run.h"
#include "platform/unix/layer.h"

int main(int argc, char** argv) {
    // No terminal is touched until the full screen starts; the command line, the log and
    // the batch commands have the streams of this one.
    StartBatchPlatform();
    return RunFromCommandLine(argc, argv, StartUnixPlatform);
}
