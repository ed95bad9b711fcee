// magicitems-tables: read, write and check the item table files of Magic Items, so that a
// game master can change the items without a hex editor.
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
#include "tools/table_codec.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: magicitems-tables decode FILE\n"
    "       magicitems-tables encode [-o OUT] [IN]\n"
    "       magicitems-tables check [DIR]\n"
    "\n"
    "Reads and writes the item table files of Magic Items (table1.dat to table26.dat,\n"
    "Table28.dat to Table31.dat, and the weapon tables Table32.dat to Table37.dat).\n"
    "\n"
    "  decode FILE         print the lines of a table file as readable text, one a line\n"
    "  encode [-o OUT] [IN]\n"
    "                      turn readable lines (from IN, or standard input when IN is\n"
    "                      missing or -) into a table file, written to OUT or to standard\n"
    "                      output; nothing is written when a line cannot be stored\n"
    "  check [DIR]         look over the tables of DIR (default: the current folder) and\n"
    "                      name every line the program would read wrongly or could not\n"
    "                      show whole\n"
    "  -h, --help          show this text\n"
    "\n"
    "Characters are bytes of code page 437, as the program shows them; a line holds at\n"
    "most 255 of them, and 52 fit on the screen (49 on tables 23, 25 and 26, which add a\n"
    "bonus such as \" +2\"). The program rolls lines 1 to 20 of each table.\n"
    "\n"
    "Exit status: 0 on success (check: no errors, warnings allowed), 1 on failure or\n"
    "errors found, 2 on a usage error.\n";

int UsageError(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n"
              << "Try 'magicitems-tables --help'.\n";
    return ExitUsage;
}

int Failure(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n";
    return ExitFailed;
}

bool ReadWholeFile(const std::string& name, std::string& contents, std::string& why) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        why = "cannot read " + name + ": it is a folder";
        return false;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        why = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        why = "cannot read " + name;
        return false;
    }
    return true;
}

int Decode(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return UsageError("decode takes one table file");
    std::string stored, why;
    if (!ReadWholeFile(arguments[0], stored, why)) return Failure(why);
    std::string readable;
    for (const std::string& line : DecodeTableFile(stored)) readable += line + "\n";
    if (WriteAll(STDOUT_FILENO, readable.data(), readable.size()) != 0) {
        return Failure("cannot write to standard output");
    }
    return ExitOk;
}

int Encode(const std::vector<std::string>& arguments) {
    std::string output, input;
    bool haveInput = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-o") {
            if (i + 1 == arguments.size()) return UsageError("-o needs a file name");
            if (!output.empty()) return UsageError("only one -o");
            output = arguments[++i];
            if (output.empty()) return UsageError("-o needs a file name");
        } else if (argument.size() > 1 && argument[0] == '-') {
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
        return UsageError("will not write a table file to a terminal; use -o OUT");
    }

    std::string readable, why;
    std::string inputName = haveInput && input != "-" ? input : "<stdin>";
    if (haveInput && input != "-") {
        if (!ReadWholeFile(input, readable, why)) return Failure(why);
    } else {
        readable.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }

    std::string stored;
    std::vector<TableProblem> problems;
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
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!file) return Failure("cannot create " + output + ": " + std::strerror(errno));
    file.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    file.close();
    if (!file) return Failure("cannot write " + output);
    return ExitOk;
}

int Check(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) return UsageError("check takes one folder");
    std::string folder = arguments.empty() ? "." : arguments[0];
    std::vector<FolderProblem> problems;
    if (!CheckTableFolder(folder, problems)) return Failure("cannot read the folder " + folder);
    int errors = 0, warnings = 0;
    for (const FolderProblem& found : problems) {
        std::cout << FormatProblem(found.file, found.problem) << "\n";
        ++(found.problem.isError ? errors : warnings);
    }
    std::size_t tables = TableNumbersToCheck().size();
    std::cout << tables << " tables checked in " << folder << ": ";
    if (errors == 0 && warnings == 0) {
        std::cout << "no problems\n";
    } else {
        std::cout << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                  << (warnings == 1 ? " warning\n" : " warnings\n");
    }
    std::cout.flush();
    return errors == 0 ? ExitOk : ExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return UsageError("no command given");
    std::string command = arguments.front();
    arguments.erase(arguments.begin());
    if (command == "-h" || command == "--help" || command == "help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (command == "decode") return Decode(arguments);
    if (command == "encode") return Encode(arguments);
    if (command == "check") return Check(arguments);
    return UsageError("unknown command " + command);
}
