// The table tool's text on a POSIX system: bytes as they are, UTF-8 for a terminal that
// takes it and for every pipe and file.
#include "platform/shared/tool_text.h"

#include <unistd.h>

#include "platform/shared/write_all.h"

const char* const Cp437OutputOption = nullptr;
const char* const ToolTableSearchHelp =
    "The search is that of magicitems: the folders in MAGICITEMS_TABLES, the current\n"
    "folder, $XDG_DATA_HOME/magicitems, each $XDG_DATA_DIRS entry + /magicitems, the\n"
    "tables beside the program (tables/, ../share/magicitems), then the installed\n"
    "folder.";

const char* const ToolOutputHelp = "";

const char* const Cp437OutputHelp = nullptr;

void StartToolText() {}

void WriteCp437ToPipes() {}

int WriteText(int fd, const void* text, std::size_t size, bool) { return WriteAll(fd, text, size); }

bool ControlBytesReachTerminal(int fd) { return isatty(fd) != 0; }
