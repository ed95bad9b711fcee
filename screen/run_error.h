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
// The module numbers error locations name: every source file that does input or output,
// numbered once and for good, so that a location means the same thing in every build.
// Any other file is module 0.
enum ErrorModule : int {
    ModuleTextScreen = 0x0001,
    ModuleKeyboard = 0x0002,
    ModuleTypewriter = 0x0003,
    ModuleEditField = 0x0004,
    ModuleMainMenu = 0x0005,
    ModuleLevelRoll = 0x0006,
    ModuleItemTables = 0x0007,
    ModuleItemRoll = 0x0008,
    ModuleGenerationRun = 0x0009,
    ModuleItemOutput = 0x000A,
    ModuleWeaponRoll = 0x000B,
    ModuleWeaponRun = 0x000C,
    ModuleStartUp = 0x000D,
    ModuleExitSequence = 0x000E,
    ModuleSessionLog = 0x000F,
};
// The module number a source file is known by in error messages.
int ModuleNumber(const char* fileName);
