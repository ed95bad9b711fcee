// The run-time error stop: any failed input or output ends the program on the spot with
// "Runtime error NNN at SSSS:OOOO." and the error number as exit status.
#pragma once

#include <source_location>

[[noreturn]] void RunError(int errorNumber,
                           std::source_location where = std::source_location::current());
// Stops with the error when it is not 0.
void CheckResult(int errorNumber,
                 std::source_location where = std::source_location::current());
// Shows the screen once more and ends the program with the status.
[[noreturn]] void Halt(int status);
// The module number a source file is known by in error messages.
int ModuleNumber(const char* fileName);
