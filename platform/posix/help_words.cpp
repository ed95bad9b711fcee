/*
 * Holds the POSIX wording of the help as constant text.
 */
#include "platform/platform.h"

// Lists the folders in the order TableSearchFolders builds them, so both must change together.
const char* const ProgramTableSearchHelp =
    "folders, then MAGICITEMS_TABLES (colon-separated), the current folder,\n"
    "$XDG_DATA_HOME/magicitems, each $XDG_DATA_DIRS entry + /magicitems, the\n"
    "tables beside the program (tables/, ../share/magicitems) and the\n"
    "installation's own folder; the first folder that has a table wins.\n";

const char* const ProgramManualHelp = " See magicitems(1).\n";

