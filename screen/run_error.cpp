#include "screen/run_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/screen.h"

namespace {

// Every module that does input or output, numbered once and for good: a location in an
// error message must mean the same thing in every build.
struct ModuleEntry {
    const char* file;
    int number;
};
constexpr ModuleEntry ModuleNumbers[] = {
    {"text_screen.cpp", 0x0001},     {"keyboard.cpp", 0x0002},
    {"typewriter.cpp", 0x0003},      {"edit_field.cpp", 0x0004},
    {"main_menu.cpp", 0x0005},       {"level_roll.cpp", 0x0006},
    {"item_tables.cpp", 0x0007},     {"item_roll.cpp", 0x0008},
    {"generation_run.cpp", 0x0009},  {"item_output.cpp", 0x000A},
    {"weapon_roll.cpp", 0x000B},     {"weapon_run.cpp", 0x000C},
    {"start_up.cpp", 0x000D},        {"exit_sequence.cpp", 0x000E},
    {"session_log.cpp", 0x000F},
};

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

int ModuleNumber(const char* fileName) {
    const char* base = BaseName(fileName);
    for (const ModuleEntry& entry : ModuleNumbers) {
        if (std::strcmp(entry.file, base) == 0) return entry.number;
    }
    return 0;
}

void RunError(int errorNumber, const char* whereFile, unsigned whereLine) {
    char message[64];
    std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.\r\n",
                  errorNumber % 1000, ModuleNumber(whereFile) & 0xFFFF, whereLine & 0xFFFFu);
    PutTextUnchecked(message);
    Halt(errorNumber);
}

void CheckResult(int errorNumber, const char* whereFile, unsigned whereLine) {
    if (errorNumber != 0) RunError(errorNumber, whereFile, whereLine);
}

void Halt(int status) {
    FlushScreen();
    Platform.Exit(status);
    std::abort();
}
