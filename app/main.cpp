// The terminal program's entry.
#include <cstring>

#include "cli/command_line_run.h"
#include "platform/unix/layer.h"
#ifdef MAGICITEMS_SERVE
#include "platform/batch/stop.h"
#include "serve/service.h"
#endif

int main(int argc, char** argv) {
    // No terminal is touched until the full screen starts; the command line, the log and
    // the batch commands have the streams of this one.
    StartBatchPlatform();
    // The service is a command of its own, named first: its options are not the program's.
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
#ifdef MAGICITEMS_SERVE
        return RunService(argc - 1, argv + 1, ForgetBatchTables);
#else
        Platform.Shell.WriteStandardError("magicitems: this build has no service (it needs libmicrohttpd)\n");
        return 1;
#endif
    }
    return RunFromCommandLine(argc, argv, StartUnixPlatform);
}
