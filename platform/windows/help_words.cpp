// The Windows build's own: a list of folders is separated by semicolons, the user's
// tables are under %LOCALAPPDATA%, the zip's beside the programs, and its manual is HTML.
#include "platform/platform.h"

const char* const ProgramTableSearchHelp =
    "folders, then MAGICITEMS_TABLES (separated by semicolons), the current folder,\n"
    "%LOCALAPPDATA%\\magicitems, and the tables folder beside magicitems.exe; the\n"
    "first folder that has a table wins.\n";

const char* const ProgramManualHelp = "\nThe manual is docs\\magicitems.html beside the program.\n";

