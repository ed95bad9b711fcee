#include "screen/run_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/screen.h"

namespace {

struct ModuleEntry {
    const char* file;
    ErrorModule number;
};
constexpr ModuleEntry ModuleNumbers[] = {
    {"text_screen.cpp", ModuleTextScreen},
    {"keyboard.cpp", ModuleKeyboard},
    {"typewriter.cpp", ModuleTypewriter},
    {"edit_field.cpp", ModuleEditField},
    {"main_menu.cpp", ModuleMainMenu},
    {"level_roll.cpp", ModuleLevelRoll},
    {"item_tables.cpp", ModuleItemTables},
    {"item_roll.cpp", ModuleItemRoll},
    {"generation_run.cpp", ModuleGenerationRun},
    {"item_output.cpp", ModuleItemOutput},
    {"weapon_roll.cpp", ModuleWeaponRoll},
    {"weapon_run.cpp", ModuleWeaponRun},
    {"start_up.cpp", ModuleStartUp},
    {"exit_sequence.cpp", ModuleExitSequence},
    {"session_log.cpp", ModuleSessionLog},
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
    PutConsoleText(message);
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
