/*
 * Formats a failure's number and place, offers the message to the platform's hook and then to
 * ShowStop, where set, and ends the process.
 */
#include "core/run_error.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

void (*ShowStop)(const char* message) = nullptr;

void RunError(int errorNumber, int module, unsigned whereLine) {
    char message[64];
    std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.", errorNumber % 1000,
                  module & 0xFFFF, whereLine & 0xFFFFu);
    if (Platform.ShowRunError != nullptr) Platform.ShowRunError(message);
    if (ShowStop != nullptr) ShowStop(message);
    Platform.Exit(errorNumber);
    // Reached only if Platform.Exit returns, so that the [[noreturn]] promise still holds.
    std::abort();
}

void CheckResult(int errorNumber, int module, unsigned whereLine) {
    if (errorNumber != 0) RunError(errorNumber, module, whereLine);
}
