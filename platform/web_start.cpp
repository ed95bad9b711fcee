/*
 * Hands the page its glyphs and keys, enters the table folder, then fills Platform from page
 * functions and Unix file calls.
 */
#include "platform/unix_files.h"
#include "platform/web_platform.h"

void StartWebPlatform() {
    TeachPageGlyphs();
    TeachPageKeys();
    EnterTableFolder();
    // The entries are matched by position, so their order must follow PlatformSeam's own.
    Platform = PlatformSeam{
        WebPresent,     WebNextKey,           WebBreakPending,    WebDropKeys,
        WebSleep,       WebTimeOfDay,         WebExit,            UnixOpenForReading,
        UnixReadBytes,  WebCloseFile,         WebCreateForWriting, UnixWriteLine,
        WebWritePrinter,    WebShowRunError,
    };
}
