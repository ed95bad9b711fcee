// The run-time error stop: any failed input or output ends the program on the spot with
// "Runtime error NNN at SSSS:OOOO." and the error number as exit status.
#pragma once

// The failing call's place is taken where the call stands (both compilers fill these
// defaults in at the caller), so the same failure always names the same location.
[[noreturn]] void RunError(int errorNumber, const char* whereFile = __builtin_FILE(),
                           unsigned whereLine = __builtin_LINE());
// Stops with the error when it is not 0.
void CheckResult(int errorNumber, const char* whereFile = __builtin_FILE(),
                 unsigned whereLine = __builtin_LINE());
// Shows the screen once more and ends the program with the status.
[[noreturn]] void Halt(int status);
// The module number a source file is known by in error messages.
int ModuleNumber(const char* fileName);
