// Where the item table files are looked for, so that the program runs from any folder
// and a game master can override one table by putting just that file in an earlier folder.
//
// The folders, in order: those given with --tables; those in MAGICITEMS_TABLES
// (colon-separated); the current folder; $XDG_DATA_HOME/magicitems (by default
// ~/.local/share/magicitems); each $XDG_DATA_DIRS entry + /magicitems (by default
// /usr/local/share and /usr/share); `tables` beside the program and `share/magicitems`
// beside its folder (the build folder, an unpacked archive or any installation); the
// data folder of the installation, compiled in. The first folder
// that has the file wins; names are matched without regard to case.
#pragma once

#include <string>
#include <vector>

// Adds a folder from the command line, after those added before it.
void AddTablesFolder(const char* folder);
// Forgets the command line folders (for tests, which read several command lines).
void ForgetTablesFolders();

// Every folder looked in, in order, as the environment stands now. The current folder
// is ".".
std::vector<std::string> TableSearchFolders();

// The path of the table file `name` in the first folder of the search that has it, e.g.
// "./table7.dat" or "/usr/share/magicitems/Table28.dat", with the letter case it has on
// disk. Empty when no folder has it. A name holding a "/" is not searched for.
std::string FindTableFile(const char* name);

// When the table last asked for was found nowhere, writes to `fd` one line that names it
// and the folders looked in; else writes nothing. The program's screen shows only the
// run-time error number, so this is said on the way out, after the terminal is restored.
// Only write() is called, so a signal handler may call it.
void WriteMissingTableNote(int fd);

// The installation's own table folder, compiled in.
const char* InstalledTablesFolder();

// As FindTableFile, for a file a run can do without (the catalogue of table kinds and
// names): the note for a missing table is not touched.
std::string FindOptionalTableFile(const char* name);
