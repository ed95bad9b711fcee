/*
 * Turns a non-zero error number into a message on the screen and an exit with that number as
 * status.
 */
#include "screen/run_error.h"

#include <cstdio>
#include <cstdlib>

#include "screen/screen.h"

void RunError(int errorNumber, int module, unsigned whereLine) {
    char message[64];
    int length = std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.",
                               errorNumber % 1000, module & 0xFFFF, whereLine & 0xFFFFu);
    if (Platform.ShowRunError != nullptr) Platform.ShowRunError(message);
    // Added only now, so that the hook gets the message without a line end.
    std::snprintf(message + length, sizeof message - static_cast<std::size_t>(length), "\r\n");
    PutConsoleText(message);
    Halt(errorNumber);
}

void CheckResult(int errorNumber, int module, unsigned whereLine) {
    if (errorNumber != 0) RunError(errorNumber, module, whereLine);
}

void Halt(int status) {
    FlushScreen();
    Platform.Exit(status);
    std::abort();
}
