// The run-time error stop: any failed input or output ends the program on the spot with
// "Runtime error NNN at SSSS:OOOO." and the error number as exit status.
#pragma once

// The failing call's place comes from the caller: SSSS is the module number of its file,
// which each file that stops on a failure keeps beside its code (0 for none), and OOOO the
// line, filled in where the call stands by both compilers, so that the same failure
// always names the same location. Module numbers are given once and for good, so that a
// location means the same thing in every build: 0x0001 to 0x000F are given out.
[[noreturn]] void RunError(int errorNumber, int module = 0, unsigned whereLine = __builtin_LINE());
// Stops with the error when it is not 0.
void CheckResult(int errorNumber, int module = 0, unsigned whereLine = __builtin_LINE());

// Shows a stop's message before the program ends: the screen model puts its own in (the
// message at the cursor, the screen shown once more), so that the stop needs nothing of
// the layers above it. Without one a stop only ends the program.
extern void (*ShowStop)(const char* message);
