/*
 * Readies the console in a fixed order, then fills the Platform table through which the shared
 * code reaches Windows. A failed step returns false before TakeOverConsole changes any console
 * mode.
 */
#include "platform/batch/streams.h"
#include "platform/windows/console.h"
#include "platform/windows/layer.h"

bool StartWindowsConsole() {
    if (!SaveConsoleState()) {
        const char message[] = "magicitems: standard input and output must be a console\n";
        DWORD written = 0;
        // The array's size counts its closing zero, which is not written.
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
        return false;
    }
    // Comes before TakeOverConsole, whose control handler calls Wake.
    if (!CreateWakeEvent()) return false;
    TakeOverConsole();
    OpenPrinter();
    Platform = PlatformSeam{
        .Present = WinPresent,
        .NextKey = WinNextKey,
        .BreakPending = WinBreakPending,
        .DropKeys = WinDropKeys,
        .Sleep = WinSleep,
        .TimeOfDay = WinTimeOfDay,
        .Exit = WinExit,
        .OpenForReading = WinOpenForReading,
        .ReadBytes = WinReadBytes,
        .CloseFile = WinCloseFile,
        .CreateForWriting = WinCreateForWriting,
        .WriteLine = WinWriteLine,
        .WritePrinter = WinWritePrinter,
        .Shell = ShellStreams(),
    };
    return true;
}
