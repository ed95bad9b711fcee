/*
 * Pins the process environment, so that results do not depend on the calling shell.
 */
#include "tests/support/test_environment.h"

#include <stdlib.h>

#include <initializer_list>

void SetTestEnvironment() {
    unsetenv("MAGICITEMS_TABLES");
    setenv("XDG_DATA_HOME", NoDataFolder, 1);
    setenv("XDG_DATA_DIRS", NoDataFolder, 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    // These outrank LANG, so one left over would override the locale set above.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
}
