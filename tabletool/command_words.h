// The words of the table tool's commands that read the tables of one folder (odds,
// export, list): one reading of --kind, --format, "--" and the folder for all of them, and
// their one usage error.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// "magicitems-tables: " and the message, then the pointer to the help, on standard
// error. Returns the usage status, 2.
int CommandUsage(const std::string& message);

// "--kind K" at arguments[i] (moving i past K) or "--kind=K": K into `kinds`. 0 when
// taken, -1 when arguments[i] is no --kind, else the exit status of a usage error.
int TakeKindArgument(const std::vector<std::string>& arguments, std::size_t& i, std::vector<std::string>& kinds);

// Whether `path` names a folder (through a link too).
bool IsFolder(const std::string& path);

// DIR, where it is given, is looked in first, as magicitems --tables DIR has it. A folder
// typed by hand that is not there is a misspelling: the default tables in its stead would
// look like an answer. 0, or the status of the usage error.
int TakeTablesFolder(const std::string& folder);

struct CommandWords {
    std::vector<std::string> kinds;
    std::string folder;  // "" when none is given
    // Further options of the command that take a value ("--out DIR" or "--out=DIR"),
    // each with where its value goes; a value left empty is a usage error.
    std::vector<std::pair<std::string, std::string*>> valued;
};
// Reads `command`'s words: --kind K (again for more), --format F (handed to takeFormat as
// it comes, which returns 0 or the status of its usage error; `formatNeeds` is what the
// message of a --format without F says it needs), "--" and at most one folder. 0 when
// understood, else the status after the usage error.
int ReadCommandWords(const std::vector<std::string>& arguments, const std::string& command,
                     const std::string& formatNeeds, const std::function<int(const std::string&)>& takeFormat,
                     CommandWords& words);
