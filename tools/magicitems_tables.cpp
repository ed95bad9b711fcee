// magicitems-tables: read, write and check the item table files of Magic Items, so that a
// game master can change the items without a hex editor.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/write_all.h"
#include "platform/table_search.h"
#include "tools/table_codec.h"
#include "tools/table_export.h"
#include "tools/table_list.h"
#include "tools/table_odds.h"

namespace {

// Every command returns one of these statuses and main hands it back unchanged. Usage promises the
// numbers to callers, so scripts may depend on them.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Kept apart from Usage so that a usage error can print these few lines without the whole help
// text. It must stay above Usage, which is built from it at start-up.
const char* const Synopsis =
    "usage: magicitems-tables decode FILE\n"
    "       magicitems-tables encode [-o OUT] [IN]\n"
    "       magicitems-tables check [DIR]\n"
    "       magicitems-tables odds [--format csv] [--kind K]... [DIR]\n"
    "       magicitems-tables list [DIR]\n"
    "       magicitems-tables kinds [DIR]\n"
    "       magicitems-tables export --format F [--kind K]... [DIR]\n";

const std::string Usage = std::string(Synopsis) +
    "\n"
    "Reads and writes the item table files of Magic Items (table1.dat to table26.dat,\n"
    "Table28.dat to Table31.dat, and the weapon tables Table32.dat to Table37.dat).\n"
    "\n"
    "  decode FILE         print the lines of a table file as readable text, one a line\n"
    "  encode [-o OUT] [IN]\n"
    "                      turn readable lines (from IN, or standard input when IN is\n"
    "                      missing or -) into a table file, written to OUT or to standard\n"
    "                      output; nothing is written when a line cannot be stored\n"
    "  check [DIR]         look over the tables of DIR and name every line the program\n"
    "                      would read wrongly or could not show whole; without DIR,\n"
    "                      the tables the program would read, each from the first\n"
    "                      folder of its search that has it, naming that folder\n"
    "  odds [--format csv] [--kind K]... [DIR]\n"
    "                      the exact chance of every item line, with its suffix,\n"
    "                      grouped by table, for the tables the program would read\n"
    "                      (DIR first); with --kind, among items of those kinds alone\n"
    "  list [DIR]          each table's number, file, kind, lines, chance of giving\n"
    "                      the item, name and folder, as the program would read them\n"
    "  kinds [DIR]         the kinds of the catalogue, one a line\n"
    "  export --format F [--kind K]... [DIR]\n"
    "                      the tables (of those kinds) as F: markdown, csv or\n"
    "                      foundry (Foundry Virtual Tabletop RollTables, in JSON)\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n"
    "\n"
    "Characters are bytes of code page 437, as the program shows them; a line holds at\n"
    "most 255 of them, and 52 fit on the screen (49 on tables 23, 25 and 26, which add a\n"
    "bonus such as \" +2\"). The program rolls lines 1 to 20 of each table.\n"
    "\n"
    "Each table's kind and name are in catalogue.tsv, read from the first folder of\n"
    "the search that has one: a line per table, number, kind and name between tabs.\n"
    "\n"
    "Without DIR, check looks where magicitems does: the folders in MAGICITEMS_TABLES,\n"
    "the current folder, $XDG_DATA_HOME/magicitems, each $XDG_DATA_DIRS entry +\n"
    "/magicitems, then the installation's own folder.\n"
    "\n"
    "Exit status: 0 on success (check: no errors, warnings allowed), 1 on failure or\n"
    "errors found, 2 on a usage error.\n";

// Returns the exit status so that a caller can report and leave in one statement. The text goes to
// standard error, which keeps it out of a table or listing redirected from standard output.
int UsageError(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n"
              << Synopsis << "Try 'magicitems-tables --help'.\n";
    return ExitUsage;
}

// For a correct command line whose work could not be done: unlike UsageError it leaves out the
// synopsis and gives status 1, not 2.
int Failure(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n";
    return ExitFailed;
}

// Builds the whole text in memory before writing, so a file that cannot be read leaves standard
// output empty.
int Decode(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return UsageError("decode takes one table file");
    std::string stored, why;
    if (!ReadWholeFile(arguments[0], stored, why)) return Failure(why);
    std::string readable;
    // Each decoded line gets its own newline, the last one included.
    for (const std::string& line : DecodeTableFile(stored)) readable += line + "\n";
    if (WriteAll(STDOUT_FILENO, readable.data(), readable.size()) != 0) {
        return Failure("cannot write to standard output");
    }
    return ExitOk;
}

// Works in three stages: sort out the arguments, encode everything in memory, then write. The
// output file is opened only after encoding has succeeded, so input that cannot be stored leaves
// an existing file untouched.
int Encode(const std::vector<std::string>& arguments) {
    std::string output, input;
    // Tells "no input named" apart from an input name that is an empty string, which a test of
    // input alone could not do.
    bool haveInput = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-o") {
            if (i + 1 == arguments.size()) return UsageError("-o needs a file name");
            // An empty output means that no -o has been seen. That is why an empty file name is
            // refused below: it would otherwise pass for standard output.
            if (!output.empty()) return UsageError("only one -o");
            // Steps i past the file name so that the loop does not take it for the input. With "-o
            // out.dat in.txt", i goes from 0 to 1 here, the loop moves it to 2, and in.txt becomes
            // the input.
            output = arguments[++i];
            if (output.empty()) return UsageError("-o needs a file name");
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" has size 1 and so does not get here; it is kept as the input name and
            // later means standard input.
            return UsageError("unknown option " + argument);
        } else if (haveInput) {
            return UsageError("encode takes one input file");
        } else {
            input = argument;
            haveInput = true;
        }
    }
    // Scrambled bytes on a terminal are no use to anyone and may upset it.
    if (output.empty() && isatty(STDOUT_FILENO)) {
        // Refused before any input is read, so nobody types a table in only to be turned away at
        // the end.
        return UsageError("will not write a table file to a terminal; use -o OUT");
    }

    std::string readable, why;
    // Used only to label problems; "<stdin>" stands in when there is no file to name.
    std::string inputName = haveInput && input != "-" ? input : "<stdin>";
    if (haveInput && input != "-") {
        if (!ReadWholeFile(input, readable, why)) return Failure(why);
    } else {
        readable.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }

    std::string stored;
    std::vector<TableProblem> problems;
    // On failure every problem is listed under the input's name, then the count follows: two
    // problems end in "nothing written: 2 lines cannot be stored".
    if (!EncodeTableLines(readable, stored, problems)) {
        for (const TableProblem& problem : problems) {
            std::cerr << FormatProblem(inputName, problem) << "\n";
        }
        return Failure("nothing written: " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " line" : " lines") + " cannot be stored");
    }

    if (output.empty()) {
        if (WriteAll(STDOUT_FILENO, stored.data(), stored.size()) != 0) {
            return Failure("cannot write to standard output");
        }
        return ExitOk;
    }
    // Binary mode keeps the encoded bytes from being altered by newline translation, and trunc
    // drops the former contents, so a shorter table leaves no old tail behind.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!file) return Failure("cannot create " + output + ": " + std::strerror(errno));
    file.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    // Closing pushes out the buffered bytes and sets the stream's fail state if that goes wrong.
    // The test below therefore covers both the write and the final flush; left to the destructor,
    // a late failure would go unseen.
    file.close();
    if (!file) return Failure("cannot write " + output);
    return ExitOk;
}

// Here `tables` is the number of tables asked for, so along the search path it includes those not
// found. One error and no warnings reads "1 error, 0 warnings".
void PrintSummary(std::size_t tables, const std::string& where, int errors, int warnings) {
    std::cout << tables << " tables checked " << where << ": ";
    if (errors == 0 && warnings == 0) {
        std::cout << "no problems\n";
    } else {
        std::cout << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                  << (warnings == 1 ? " warning\n" : " warnings\n");
    }
    std::cout.flush();
}

// Prints the problems and counts them into `errors` and `warnings`.
void PrintProblems(const std::vector<FolderProblem>& problems, int& errors, int& warnings) {
    for (const FolderProblem& found : problems) {
        std::cout << FormatProblem(found.file, found.problem) << "\n";
        // The conditional picks one of the two caller's variables itself, not a copy, so the
        // increment reaches it. The counts are added to and never reset, so callers start them at
        // zero.
        ++(found.problem.isError ? errors : warnings);
    }
}

// A folder that cannot be read ends at once with no summary, while problems inside the tables are
// listed and counted. Both give status 1; warnings alone still give 0.
int CheckFolder(const std::string& folder) {
    std::vector<FolderProblem> problems;
    if (!CheckTableFolder(folder, problems)) return Failure("cannot read the folder " + folder);
    int errors = 0, warnings = 0;
    PrintProblems(problems, errors, warnings);
    PrintSummary(TableNumbersToCheck().size(), "in " + folder, errors, warnings);
    return errors == 0 ? ExitOk : ExitFailed;
}

// The set the program would read: each table from the first folder of the search that has
// it, so that a game master sees which of an overriding folder's tables are in use.
int CheckSearchPath() {
    std::vector<FolderProblem> problems;
    bool anyMissing = false;
    for (int tableNumber : TableNumbersToCheck()) {
        std::string name = StoredTableName(tableNumber);
        std::string path = FindTableFile(name.c_str());
        // An empty path means that no folder of the search has the table. It is recorded as a
        // problem and the loop goes on, so one run reports every missing table.
        if (path.empty()) {
            std::cout << name << ": not found\n";
            problems.push_back({name, {0, true, "file is missing from every folder of the search"}});
            anyMissing = true;
            continue;
        }
        std::filesystem::path found(path);
        // Both parts come from the path that was found: /srv/items/table1.dat prints as
        // "table1.dat: /srv/items".
        std::cout << found.filename().string() << ": " << found.parent_path().string() << "\n";
        CheckTableFile(path, path, tableNumber, problems);
    }
    int errors = 0, warnings = 0;
    // Printed only after the loop, so the list of tables and their folders comes out unbroken,
    // with the problems below it.
    PrintProblems(problems, errors, warnings);
    // The folders searched are the same for every table, so they are listed once at the end, and
    // only when something was missing.
    if (anyMissing) {
        std::cout << "looked in:";
        for (const std::string& folder : TableSearchFolders()) std::cout << " " << folder;
        std::cout << "\n";
    }
    PrintSummary(TableNumbersToCheck().size(), "along the search path", errors, warnings);
    return errors == 0 ? ExitOk : ExitFailed;
}

// Naming a folder replaces the search rather than adding to it, so "check ." looks at the current
// folder alone while plain "check" follows the whole search.
int Check(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) return UsageError("check takes one folder");
    if (arguments.empty()) return CheckSearchPath();
    return CheckFolder(arguments[0]);
}

}  // namespace

int main(int argc, char** argv) {
    // Options before the command are the tool's own; those after it belong to the command.
    const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    // Silences getopt's own messages; the branches below word them through UsageError instead.
    opterr = 0;
    for (;;) {
        // The leading "+" stops parsing at the first word that is not an option. Without it, GNU
        // getopt would look past the command, and the -o of "encode -o out.dat" would be rejected
        // here as unknown.
        int found = getopt_long(argc, argv, "+hV", longOptions, nullptr);
        if (found == -1) break;
        if (found == 'h') {
            std::cout << Usage << std::flush;
            // The flush just before makes a failed write show in the stream's state, so help sent
            // to a full disk ends with status 1.
            return std::cout ? ExitOk : Failure("cannot write to standard output");
        }
        if (found == 'V') {
            std::cout << "magicitems-tables " MAGICITEMS_VERSION "\n" << std::flush;
            return std::cout ? ExitOk : Failure("cannot write to standard output");
        }
        // Both options are valid, so optopt names one of them only when a long form was given a
        // value, as in "--help=x". The word itself is then at optind - 1.
        if (optopt == 'h' || optopt == 'V') return UsageError(std::string("option '") + argv[optind - 1] + "' takes no argument");
        // For an unknown short option optopt holds the letter. The letter is shown rather than the
        // word because in a cluster such as "-xh" getopt has not yet moved optind past it.
        if (optopt != 0) return UsageError(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        // An unknown long option leaves optopt at 0, so the word just passed is quoted whole.
        return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
    std::vector<std::string> arguments(argv + optind, argv + argc);
    if (arguments.empty()) return UsageError("no command given");
    std::string command = arguments.front();
    // Removes the command's name so that each command counts only its own arguments; Decode's test
    // for exactly one relies on this.
    arguments.erase(arguments.begin());
    if (command == "help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (command == "decode") return Decode(arguments);
    if (command == "encode") return Encode(arguments);
    if (command == "check") return Check(arguments);
    if (command == "odds") return OddsCommand(arguments);
    if (command == "list") return ListCommand(arguments);
    if (command == "kinds") return KindsCommand(arguments);
    if (command == "export") return ExportCommand(arguments);
    // Names are compared whole and by case, so "Decode" or "dec" ends up here.
    return UsageError("unknown command " + command);
}
