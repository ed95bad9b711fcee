// magicitems-tables: read, write and check the item table files of Magic Items, so that a
// game master can change the items without a hex editor.
#include <getopt.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tablefile/cp437.h"
#include "tablefile/readable_table.h"
#include "tablefile/shown_text.h"
#include "platform/shared/write_all.h"
#include "platform/shared/table_folder_names.h"
#include "platform/shared/table_search.h"
#include "platform/shared/kept_file.h"
#include "items/table_numbers.h"
#include "items/table_catalogue.h"
#include "platform/platform.h"
#include "platform/shared/tool_text.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_export.h"
#include "tabletool/table_files.h"
#include "tabletool/table_list.h"
#include "tabletool/table_odds.h"

namespace {

// check returns ExitOk when it found warnings alone; ExitFailed stands both for errors found in
// the tables and for work that could not be done.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Kept apart from Usage because UsageError prints the synopsis by itself, while the help text
// starts with it.
const char* const Synopsis =
    "usage: magicitems-tables decode [--cp437] [--force] FILE\n"
    "       magicitems-tables encode [--cp437] [-o OUT] [IN]\n"
    "       magicitems-tables check [--only] [DIR]\n"
    "       magicitems-tables odds [--format csv] [--kind K]... [DIR]\n"
    "       magicitems-tables list [DIR]\n"
    "       magicitems-tables kinds [DIR]\n"
    "       magicitems-tables export --format F [--out OUT] [--kind K]... [DIR]\n";

// The table search and how text reaches a console are each platform's own words.
const std::string Usage = std::string(Synopsis) +
    "\n"
    "Reads and writes the item table files of Magic Items (table1.dat to table26.dat,\n"
    "Table28.dat to Table31.dat, and the weapon tables Table32.dat to Table37.dat).\n"
    "The program also reads a table kept as readable text, table7.txt for table7.dat:\n"
    "UTF-8, one item a line, as decode prints it; in a folder with both, the .txt.\n"
    "\n"
    "  decode FILE         print the lines of a table file as UTF-8 text, one a line\n"
    "                      (FILE - is standard input); a file that is no table is\n"
    "                      refused unless --force is given; a table named with no\n"
    "                      folder (table7.dat, or 7) is the one the program reads,\n"
    "                      found along the search, and its path is said\n"
    "  encode [-o OUT] [IN]\n"
    "                      turn UTF-8 lines (from IN, or standard input when IN is\n"
    "                      missing or -) into a table file, written to OUT or to\n"
    "                      standard output (also for -o -); nothing is written when a\n"
    "                      line cannot be stored\n"
    "  --cp437             decode: write the stored bytes; encode: take the bytes as\n"
    "                      code page 437, as they are\n"
    "  check [DIR]         name every line the program would read wrongly or not show\n"
    "                      whole, in the tables the program would read (from DIR\n"
    "                      first), each from the first folder that has it, named\n"
    "  check --only DIR    the same for the whole set of tables in DIR alone\n"
    "  odds [--format csv] [--kind K]... [DIR]\n"
    "                      the exact chance of every item line, with its suffix,\n"
    "                      grouped by table, for the tables the program would read\n"
    "                      (DIR first); with --kind, among items of those kinds alone\n"
    "  list [DIR]          each table's number, file, kind, lines, chance of giving\n"
    "                      the item, name and folder, as the program would read them\n"
    "  kinds [DIR]         the kinds of the catalogue, one a line\n"
    "  export --format F [--out OUT] [--kind K]... [DIR]\n"
    "                      the tables (of those kinds) as F: markdown, csv,\n"
    "                      foundry (Foundry Virtual Tabletop RollTables, in JSON),\n"
    "                      roll20 (TableExport commands) or obsidian (a note of\n"
    "                      Dice Roller tables)\n"
    "  --out OUT           foundry: one file per table in the folder OUT, in\n"
    "                      Foundry's version 13 model, linked to roll through\n"
    "  --foundry-version N foundry: 12 (results with text) or 13 (name,\n"
    "                      description and documentUuid)\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n" +
    (Cp437OutputHelp != nullptr ? Cp437OutputHelp : "") +
    "\n"
    "Characters are those of code page 437, as the program shows them; a line holds\n"
    "at most 255 of them, and 52 fit on the screen (49 on tables 23, 25 and 26, which\n"
    "add a bonus such as \" +2\"). The program rolls lines 1 to 20 of each table.\n"
    "\n"
    "Each table's kind and name are in catalogue.tsv, read from the first folder of\n"
    "the search that has one: a line per table, number, kind and name between tabs.\n"
    "\n" +
    std::string(ToolTableSearchHelp) + " -- ends the options of a command.\n"
    "\n"
    "Exit status: 0 on success (check: no errors, warnings allowed), 1 on failure or\n"
    "errors found, 2 on a usage error.\n" + ToolOutputHelp;

const char* const VersionText =
    "magicitems-tables " MAGICITEMS_VERSION "\n"
    "Copyright (C) 2026 the Magic Items authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Returns ExitUsage so that a caller can write "return UsageError(...)". The text goes to standard
// error, which keeps it out of a table or listing that is piped from standard output.
int UsageError(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n"
              << Synopsis << "Try 'magicitems-tables --help'.\n";
    return ExitUsage;
}

// For a command line that was understood but whose work failed, so the synopsis is left out and
// the status is ExitFailed.
int Failure(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n";
    return ExitFailed;
}

// A command's words split into its options, from `known`, and the rest; "--" ends the
// options and "-" is a name. False, after the usage error, on an option it does not know.
bool SplitOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                  std::vector<std::string>& options, std::vector<std::string>& rest, int& status) {
    // Stays true for the rest of the words once "--" is met, so in "decode -- -x" the word "-x" is
    // a file name.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size test takes in both "" and "-", and it comes first, so argument[0] is only read
        // from a word of two or more characters. Options may stand behind names too: "decode FILE
        // --force" equals "decode --force FILE".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            rest.push_back(argument);
        } else if (argument == "--") {
            // Tested before the search in `known`, so a command need not list "--" among its
            // options.
            optionsEnded = true;
        } else if (std::find(known.begin(), known.end(), argument) == known.end()) {
            status = UsageError("unknown option " + argument);
            return false;
        } else if (argument == "-o") {
            // An empty value is refused here, and Encode relies on that: to it an empty output
            // name means that no -o was given.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                status = UsageError("-o needs a file name");
                return false;
            }
            // The value is glued to its option, so "-o" and "out.dat" become the one entry
            // "-oout.dat", which Encode takes apart again. Stepping `i` on keeps the value from
            // being read as an option or a name of its own.
            options.push_back(argument + arguments[++i]);
        } else {
            options.push_back(argument);
        }
    }
    return true;
}

// Compares whole entries, so it suits options without a value; an entry such as "-oout.dat" is not
// found by asking for "-o".
bool Has(const std::vector<std::string>& options, const std::string& option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// Stored bytes as they are, but to a terminal a control byte is written as \xNN: a table
// may hold ESC and the like, and a file someone gave you must not drive your terminal.
void AppendStoredBytes(std::string& out, const std::string& line, bool toTerminal) {
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        // The range 0x7F to 0x9F is DEL and the second block of control codes, which some
        // terminals obey like ESC sequences. A backslash is doubled so that a written-out byte and
        // the same characters in the table stay apart: byte 0x1B prints as \x1B, the text \x1B as
        // \\x1B.
        if (toTerminal && (byte < 0x20 || (byte >= 0x7F && byte < 0xA0) || byte == '\\')) {
            // The longest form, such as \x1B, takes four characters and the closing null.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, byte == '\\' ? "\\\\" : "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
}

// The table file's name the program opens for a table named with no folder: its number
// ("7"), its file name or the name of its readable form, in any letter case. Empty for
// any other name, which is a file's.
std::string TableNamed(const std::string& name) {
    for (int tableNumber : AllTableNumbers()) {
        std::string stored = StoredTableName(tableNumber);
        // The number is compared as text, so "7" names a table and "07" does not. With a table
        // stored as table7.dat, the words "7", "TABLE7.DAT" and "table7.txt" all give back
        // "table7.dat".
        if (name == std::to_string(tableNumber) || strcasecmp(name.c_str(), stored.c_str()) == 0 ||
            strcasecmp(name.c_str(), ReadableTableName(stored.c_str()).c_str()) == 0) {
            return stored;
        }
    }
    return "";
}

int Decode(const std::vector<std::string>& arguments) {
    std::vector<std::string> options, names;
    int status = ExitUsage;
    // SplitOptions has printed its message by the time it returns false, so only the status is
    // left to pass on.
    if (!SplitOptions(arguments, {"--cp437", "--force"}, options, names, status)) return status;
    if (names.size() != 1) return UsageError("decode takes one table file");
    std::string name = names[0];
    // A table named without a folder is the one the program would read, from whichever
    // folder of the search that is, and in whichever form it is kept there.
    std::string table = name.find('/') == std::string::npos ? TableNamed(name) : "";
    // A slash in the name turns the search off: "7" is looked up in the table folders, while "./7"
    // is opened as the file of that name. `table` stays empty for a plain file, and the later
    // steps use that to tell the two apart.
    if (!table.empty()) {
        name = FindTableFile(table.c_str());
        if (name.empty()) {
            std::string folders;
            AppendFolderNames(TableSearchFolders(), folders);
            return Failure(table + " is in none of the table folders:" + folders);
        }
    }
    // For messages only; `name` itself stays "-" for the call that reads the file.
    const std::string shownName = name == "-" ? "standard input" : name;
    bool force = Has(options, "--force");
    std::string stored, why;
    bool cut = false;
    // Only a table found by the search is taken in its readable form. A file named by its path is
    // read as stored bytes, whatever its ending. Both ways leave stored bytes in `stored`, so the
    // steps below need not know which it was.
    if (!table.empty() && IsReadableTablePath(name)) {
        if (!ReadStoredTable(name, stored, why)) return Failure(why);
    } else if (!ReadFileCapped(name, LargestStoredTable, stored, cut, why)) {
        return Failure(why);
    }
    // From here `why` holds the reason the bytes are no table, and empty means that they are one.
    // A file that was cut is refused for its size first, since the check would judge only the part
    // that was read.
    why = cut ? "it is larger than any table the program can use (more than " +
                    std::to_string(LargestStoredTable) + " bytes)"
              : WhyNotATable(stored);
    if (!why.empty()) {
        // Without --force the command ends before anything reaches standard output. With it the
        // reason becomes a note on standard error, and the exit status can still be 0.
        if (!force) {
            return Failure(shownName + " is not a table file: " + why + "; --force decodes it anyway");
        }
        std::string decoded =
            cut ? "; only the first " + std::to_string(LargestStoredTable) + " bytes decoded" : "";
        std::cerr << "magicitems-tables: " << shownName << ": " << why << decoded << "\n";
    }
    // Asked once for the whole output; it matters only for --cp437, where raw control bytes could
    // be written.
    bool toTerminal = ControlBytesReachTerminal(STDOUT_FILENO);
    std::string readable;
    for (const std::string& line : DecodeTableFile(stored)) {
        // As UTF-8 every byte is its glyph, control bytes too, so a terminal only shows them.
        if (Has(options, "--cp437")) {
            AppendStoredBytes(readable, line, toTerminal);
        } else {
            AppendCp437AsUtf8(readable, line);
        }
        readable += "\n";
    }
    // The lines are gathered first and written in one call, so there is one place to notice a
    // failed write. The last argument passes on whether the bytes are code page 437 or UTF-8.
    if (WriteText(STDOUT_FILENO, readable.data(), readable.size(), Has(options, "--cp437")) != 0) {
        return Failure("cannot write to standard output");
    }
    // Where the search found it, beside the lines rather than among them.
    if (!table.empty()) std::cerr << "magicitems-tables: decoded " << name << "\n";
    return ExitOk;
}

// Reads and encodes the whole input before the output file is opened. That order is what leaves an
// existing OUT untouched when a line is refused, and what lets IN and OUT be the same file.
int Encode(const std::vector<std::string>& arguments) {
    std::vector<std::string> options, names;
    int status = ExitUsage;
    if (!SplitOptions(arguments, {"--cp437", "-o"}, options, names, status)) return status;
    std::string output;
    for (const std::string& option : options) {
        // Tests for "-o" at the very start of the entry; "--cp437" has a second dash there and is
        // passed over. For "-oout.dat" the part from position 2 is "out.dat".
        if (option.rfind("-o", 0) != 0) continue;
        if (!output.empty()) return UsageError("only one -o");
        output = option.substr(2);
    }
    if (names.size() > 1) return UsageError("encode takes one input file");
    std::string input = names.empty() ? "-" : names[0];
    // No -o and "-o -" mean the same from here on.
    bool toStandardOutput = output.empty() || output == "-";
    // Scrambled bytes on a terminal are no use to anyone and may upset it.
    if (toStandardOutput && isatty(STDOUT_FILENO)) {
        return UsageError("will not write a table file to a terminal; use -o OUT");
    }

    std::string readable, why;
    std::string inputName = input != "-" ? input : "<stdin>";
    if (!ReadWholeFile(input, readable, why)) return Failure(why);

    std::string stored;
    std::vector<TableProblem> problems;
    // The two encoders differ in how they take the input: with --cp437 each byte is already a
    // character of the table, otherwise UTF-8 is translated first. Both leave `stored` empty when
    // they return false.
    bool encoded = Has(options, "--cp437") ? EncodeTableLines(readable, stored, problems)
                                           : EncodeUtf8TableLines(readable, stored, problems);
    if (!encoded) {
        // Every problem is printed, not just the first, so that one run shows all the lines to be
        // changed.
        for (const TableProblem& problem : problems) {
            std::cerr << FormatProblem(inputName, problem) << "\n";
        }
        return Failure("nothing written: " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " line" : " lines") + " cannot be stored");
    }

    if (toStandardOutput) {
        if (WriteAll(STDOUT_FILENO, stored.data(), stored.size()) != 0) {
            return Failure("cannot write to standard output");
        }
        return ExitOk;
    }
    // Truncating empties an existing file at once, so this must stay behind the encoding. Binary
    // mode keeps a platform from changing the line ends, which are part of the table format.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!file) return Failure("cannot create " + output + ": " + std::strerror(errno));
    file.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    // Closed before the stream is tested, because buffered bytes may only reach the disk here; a
    // full disk could otherwise go unnoticed.
    file.close();
    if (!file) return Failure("cannot write " + output);
    return ExitOk;
}

// `tables` is the number of tables looked for, with missing ones counted in. Once there is any
// problem both counts are printed, as in "0 errors, 1 warning".
void PrintSummary(std::size_t tables, const std::string& where, int errors, int warnings) {
    std::cout << tables << " tables checked " << where << ": ";
    if (errors == 0 && warnings == 0) {
        std::cout << "no problems\n";
    } else {
        std::cout << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                  << (warnings == 1 ? " warning\n" : " warnings\n");
    }
    // Flushed so that the summary is out before the command returns its status.
    std::cout.flush();
}

// Prints the problems and counts them into `errors` and `warnings`.
void PrintProblems(const std::vector<FolderProblem>& problems, int& errors, int& warnings) {
    for (const FolderProblem& found : problems) {
        std::cout << FormatProblem(found.file, found.problem) << "\n";
        // The conditional picks the counter itself, not a copy of its value, so the increment
        // lands in the caller's variable. The counts add to what is there, and callers start them
        // at zero.
        ++(found.problem.isError ? errors : warnings);
    }
}

// The catalogue at `path` ("" for none) as the program reads it: one that cannot be read
// stops every run that names a kind or writes JSON, so it is an error here.
void CheckCatalogue(const std::string& path, std::vector<FolderProblem>& problems) {
    std::string why;
    // Having no catalogue is not a problem, so an empty path adds nothing; the same goes for one
    // that reads well.
    if (path.empty() || ReadCatalogue(path, why)) return;
    std::string file = CataloguePath.empty() ? std::string(CatalogueFileName) : CataloguePath;
    std::string prefix = ShownText(file) + ": ";
    // The message may begin with the file's name, which FormatProblem puts in front again, so it
    // is cut off here. A message that begins otherwise is kept whole.
    if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
    int line = 0;
    if (why.rfind("line ", 0) == 0) {
        std::size_t colon = why.find(": ");
        line = std::atoi(why.c_str() + 5);
        if (colon != std::string::npos) why.erase(0, colon + 2);
    }
    problems.push_back({ShownText(file), {line, true, why}});
}

// The catalogue in `folder` itself, in any letter case.
std::string CatalogueIn(const std::string& folder) {
    std::error_code error;
    // With an error code the iterator does not throw on a folder that cannot be read; the loop
    // ends and the result is "", the same as for no catalogue. Of several names that differ only
    // in case, the first in directory order is taken.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (strcasecmp(name.c_str(), CatalogueFileName) == 0) return entry->path().string();
    }
    return "";
}

// Looks at one folder by itself, without the search: a table that is not in it counts as missing
// even when another table folder has it.
int CheckFolder(const std::string& folder) {
    std::vector<FolderProblem> problems;
    if (!CheckTableFolder(folder, problems)) return Failure("cannot read the folder " + folder);
    // Runs after the tables, so that catalogue problems are listed last.
    CheckCatalogue(CatalogueIn(folder), problems);
    int errors = 0, warnings = 0;
    PrintProblems(problems, errors, warnings);
    PrintSummary(AllTableNumbers().size(), "in " + folder, errors, warnings);
    // Warnings leave the status at success.
    return errors == 0 ? ExitOk : ExitFailed;
}

// The name of the stored form beside a readable table the search found, or "".
std::string StoredFormBeside(const std::filesystem::path& readable, const std::string& storedName) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(readable.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        // Gives back the name with the letters it has in the folder, not those of storedName, so
        // that the warning shows the file as the user finds it.
        if (strcasecmp(name.c_str(), storedName.c_str()) == 0) return name;
    }
    return "";
}

// The set the program would read: each table from the first folder of the search that has
// it, so that a game master sees which of an overriding folder's tables are in use.
int CheckSearchPath(const std::string& firstFolder) {
    // `firstFolder` only words the summary here; Check must have added it to the search before the
    // call, or the tables in it would not be considered.
    std::vector<FolderProblem> problems;
    bool anyMissing = false;
    for (int tableNumber : AllTableNumbers()) {
        std::string name = StoredTableName(tableNumber);
        std::string path = FindTableFile(name.c_str());
        if (path.empty()) {
            // Printed at once, while problems are gathered for later, so the output is first the
            // list of tables with their folders and then the problems.
            std::cout << name << ": not found\n";
            problems.push_back({name, {0, true, "file is missing from every folder of the search"}});
            anyMissing = true;
            continue;
        }
        std::filesystem::path found(path);
        // The name is taken from the path that was found, so a table read in its readable form is
        // listed as the .txt file.
        std::cout << found.filename().string() << ": " << found.parent_path().string() << "\n";
        if (IsReadableTablePath(path)) {
            std::string beside = StoredFormBeside(found, name);
            if (!beside.empty()) {
                problems.push_back({path, {0, false, StoredBesideReadable(beside, found.filename().string())}});
            }
        }
        // The full path is also the name to show, because the tables can come from different
        // folders and a bare file name would not tell which one is meant.
        CheckTableFile(path, path, tableNumber, problems);
    }
    CheckCatalogue(FindOptionalTableFile(CatalogueFileName), problems);
    int errors = 0, warnings = 0;
    PrintProblems(problems, errors, warnings);
    if (anyMissing) {
        // Each folder once, however often the search comes to it (an XDG default that is
        // also the installation's folder).
        std::cout << "looked in:";
        std::vector<std::string> named;
        for (const std::string& folder : TableSearchFolders()) {
            // Keeps the order of the search and drops later repeats: folders A, B, A are printed
            // as A B. The list is short enough for a plain search.
            if (std::find(named.begin(), named.end(), folder) != named.end()) continue;
            named.push_back(folder);
            std::cout << " " << folder;
        }
        std::cout << "\n";
    }
    PrintSummary(AllTableNumbers().size(),
                 firstFolder.empty() ? "along the search path"
                                     : "from " + firstFolder + " and along the search path",
                 errors, warnings);
    return errors == 0 ? ExitOk : ExitFailed;
}

int Check(const std::vector<std::string>& arguments) {
    std::vector<std::string> options, folders;
    int status = ExitUsage;
    if (!SplitOptions(arguments, {"--only"}, options, folders, status)) return status;
    if (folders.size() > 1) return UsageError("check takes one folder");
    // A folder typed by hand that is not there is a misspelling, as odds has it.
    std::error_code error;
    // The error code keeps this from throwing; a path that does not exist and one that is an
    // ordinary file both come out false and are refused.
    if (!folders.empty() && !std::filesystem::is_directory(folders[0], error)) {
        return UsageError("'" + folders[0] + "': no such folder");
    }
    if (Has(options, "--only")) {
        if (folders.empty()) return UsageError("check --only needs a folder");
        return CheckFolder(folders[0]);
    }
    if (folders.empty()) return CheckSearchPath("");
    // Opened only to learn whether the entries can be read, since is_directory also succeeds for a
    // folder whose listing is not permitted.
    std::filesystem::directory_iterator readable(folders[0], error);
    if (error) return Failure("cannot read the folder " + folders[0]);
    // Must come before CheckSearchPath, which looks up each table along the search and so needs
    // the folder to be part of it.
    AddTablesFolder(folders[0].c_str());
    return CheckSearchPath(folders[0]);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first, ahead of anything this tool prints.
    StartToolText();
    // Options before the command are the tool's own; those after it belong to the command.
    std::vector<option> longOptions = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
    };
    // Offered only where the platform names such an option; elsewhere getopt_long treats the word
    // as unknown.
    if (Cp437OutputOption != nullptr) longOptions.push_back({Cp437OutputOption, no_argument, nullptr, 'c'});
    // getopt_long finds the end of the list by this entry of zeros.
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // Silences getopt's own messages, so that errors come out once and in the form UsageError
    // gives them.
    opterr = 0;
    for (;;) {
        // The leading "+" makes getopt stop at the first word that is no option. In "decode
        // --force FILE" it stops at "decode" and leaves --force to Decode; without it GNU getopt
        // would go on and refuse --force as unknown.
        int found = getopt_long(argc, argv, "+hV", longOptions.data(), nullptr);
        if (found == -1) break;
        // Takes effect at once and goes on to the next option, whereas help and version end the
        // run.
        if (found == 'c') {
            WriteCp437ToPipes();
            continue;
        }
        if (found == 'h') {
            std::cout << Usage << std::flush;
            // Flushed before the stream is tested, so that a failed write, to a full disk for
            // instance, shows in the exit status.
            return std::cout ? ExitOk : Failure("cannot write to standard output");
        }
        if (found == 'V') {
            std::cout << VersionText << std::flush;
            return std::cout ? ExitOk : Failure("cannot write to standard output");
        }
        // For "--help=x" getopt_long reports an error and leaves the option's value, 'h', in
        // optopt. By then optind has moved past the word, so argv[optind - 1] is the word as
        // typed.
        if (optopt == 'h' || optopt == 'V') return UsageError(std::string("option '") + argv[optind - 1] + "' takes no argument");
        // An unknown short option such as -x leaves its letter in optopt; an unknown long one
        // leaves 0 and is named from argv below.
        if (optopt != 0) return UsageError(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
    // The catalogue is read through the program's own seam call, with the rules of a table.
    Platform.Shell.ReadBesideTables = ReadKeptFile;
    // optind now stands at the first word that is no option, which is the command. With no words
    // left the vector is empty, and that must be tested before front() is called.
    std::vector<std::string> arguments(argv + optind, argv + argc);
    if (arguments.empty()) return UsageError("no command given");
    std::string command = arguments.front();
    // Taken off so that each command sees only its own options and names.
    arguments.erase(arguments.begin());
    // Words behind "help" are ignored.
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
    return UsageError("unknown command " + command);
}
