#include "platform/posix/files.h"
#include "platform/web/layer.h"

void StartWebPlatform() {
    TeachPageGlyphs();
    TeachPageKeys();
    EnterTableFolder();
    // No command line, batch commands or session log in a tab: the shell's side stays null.
    Platform = PlatformSeam{
        .Present = WebPresent,
        .NextKey = WebNextKey,
        .BreakPending = WebBreakPending,
        .DropKeys = WebDropKeys,
        .Sleep = WebSleep,
        .TimeOfDay = WebTimeOfDay,
        .Exit = WebExit,
        .OpenForReading = UnixOpenForReading,
        .ReadBytes = UnixReadBytes,
        .CloseFile = WebCloseFile,
        .CreateForWriting = WebCreateForWriting,
        .WriteLine = UnixWriteLine,
        .WritePrinter = WebWritePrinter,
        .ShowRunError = WebShowRunError,
    };
}
