#include "cli/command_line.h"

#include <getopt.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_kinds.h"
#include "platform/platform.h"

#ifndef MAGICITEMS_VERSION
#error "MAGICITEMS_VERSION comes from project() in the top CMakeLists.txt"
#endif

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;

// One option: its names, what it takes, its line of the help, and what it does. An option
// returns GoOnToFullScreen to let the reading go on, or an exit status to stop there.
struct CommandOption {
    const char* longName;
    char shortName;
    const char* argumentName;  // nullptr when the option takes no argument
    const char* help;
    int (*Take)(const char* argument);
};

int TakeHelp(const char*);
int TakeVersion(const char*);
int TakeTables(const char* folder);

// Every option of the program, in the order the help lists them. A new option is one line
// here and its procedure; the help text, getopt's tables and the manual's test follow.
const CommandOption Options[] = {
    {"tables", 't', "DIR", "read the item tables from DIR before the usual folders;\n"
                           "may be given more than once, the first one given wins",
     TakeTables},
    {"seed", 's', "S", "start the random source from seed S (0 to 4294967295)\n"
                       "or from the time of day S as HH:MM:SS.CC", TakeSeed},
    {"log", 0, "FILE", "append a JSON Lines record of every roll to FILE", TakeLog},
    {"format", 0, "FORMAT", "batch output as text (the default), json, markdown\n"
                              "or foundry (a Foundry VTT JournalEntry)", TakeFormat},
    {"kind", 0, "K", "items and hoard: only items of kind K; may be repeated", TakeKind},
    {"table", 0, "T", "items: only items of table T, rolled on directly;\n"
                       "given once (several tables: --kind)", TakeTable},
    {"trace", 0, nullptr, "batch text output: the draws under each roll", TakeTrace},
    {"unique", 0, nullptr, "items and hoard: an item already given is rolled again", TakeUnique},
    {"help", 'h', nullptr, "show this help and exit", TakeHelp},
    {"version", 'V', nullptr, "show the version and exit", TakeVersion},
};

const char* const UsageLine =
    "Usage: magicitems [OPTION]...\n"
    "       magicitems [OPTION]... items [N] | weapons [N]\n"
    "       magicitems [OPTION]... count LEVEL | hoard LEVEL\n";

// The HTTP service is a Unix program's part only.
#ifndef _WIN32
const char* const ServiceHelp =
    "\n"
    "The service (a command of its own, named first; see magicitems serve --help):\n"
    "  serve [--listen ADDRESS:PORT] [--tables DIR] [--log FILE]\n"
    "        [--allow-origin ORIGIN]...\n"
    "                        answer HTTP requests for rolls, on 127.0.0.1:8080 unless\n"
    "                        --listen says otherwise\n";
#else
const char* const ServiceHelp = "";
#endif

const char* const Description =
    "Rolls magic items and intelligent weapons for the game master, full-screen in an\n"
    "80 x 25 terminal, keyboard only.\n";

// The folders searched and where the manual is are each platform's own.
const std::string Afterword = std::string(
    "\n"
    "The item tables (table1.dat ... Table37.dat) are looked for in the --tables\n") +
    ProgramTableSearchHelp +
    "Item list files are written to the current folder.\n"
    "\n"
    "Exit status: 0 after Quit, 2 for a command line not understood, a run-time\n"
    "error number after a run-time error, 255 after Ctrl-C." + ProgramManualHelp;

// "  -t, --tables DIR    " and its help, further help lines indented to match.
std::string OptionHelp(const CommandOption& option) {
    std::string names = "  ";
    names += option.shortName != 0 ? std::string("-") + option.shortName + ", " : "    ";
    names += std::string("--") + option.longName;
    if (option.argumentName != nullptr) names += std::string(" ") + option.argumentName;
    constexpr std::size_t HelpColumn = 24;
    names.resize(names.size() < HelpColumn ? HelpColumn : names.size() + 1, ' ');
    std::string text = names;
    for (const char* c = option.help; *c != '\0'; ++c) {
        text += *c;
        if (*c == '\n') text.append(HelpColumn, ' ');
    }
    return text + "\n";
}

std::string HelpText() {
    std::string text = std::string(UsageLine) + Description + "\nOptions:\n";
    for (const CommandOption& option : Options) text += OptionHelp(option);
    return text + BatchCommandsHelp + ServiceHelp + Afterword;
}

void SayError(const std::string& text) { Platform.Shell.WriteStandardError(text); }

// Writes the answer and says whether it all got there: "magicitems --help > /dev/full"
// must not claim success.
int AnswerAndExit(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Platform.Shell.WriteStandardOutput(bytes, static_cast<int>(text.size())) != StreamWritten ||
        Platform.Shell.FlushStandardOutput() != StreamWritten) {
        SayError("magicitems: cannot write the output\n");
        return ExitFailed;
    }
    return ExitOk;
}

int UsageError() {
    SayError(std::string(UsageLine) + "Try 'magicitems --help' for more.\n");
    return ExitUsage;
}

const char* const Licence =
    "Copyright (C) 2026 the Magic Items authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// --help and --version answer once the whole command line has been read, so that a word
// left over after them is the usage error it is anywhere else.
std::string Answer;

int TakeHelp(const char*) {
    if (Answer.empty()) Answer = HelpText();
    return GoOnToFullScreen;
}

int TakeVersion(const char*) {
    if (Answer.empty()) Answer = std::string(VersionText()) + "\n" + Licence;
    return GoOnToFullScreen;
}

// A folder the user typed that is not there is a misspelling, not an empty override; the
// folders of the environment and the defaults may well be missing.
int TakeTables(const char* folder) {
    if (*folder == '\0') {
        SayError("magicitems: --tables needs a folder\n");
        return UsageError();
    }
    std::string wrong = Platform.Shell.WhyNotAFolder(folder);
    if (!wrong.empty()) {
        SayError(std::string("magicitems: --tables '") + folder + "': " + wrong + "\n");
        return UsageError();
    }
    Platform.Shell.AddTablesFolder(folder);
    return GoOnToFullScreen;
}

}  // namespace

int UsageMistake(const std::string& message) {
    SayError("magicitems: " + message + "\nTry 'magicitems --help' for more.\n");
    return ExitUsage;
}

const char* VersionText() { return "magicitems " MAGICITEMS_VERSION; }

// getopt_long hands back a long option as this plus its place in the table, so that its
// mistakes can be told apart from those of a short option.
constexpr int LongOptionCode = 0x100;

int ReadCommandLine(int argc, char** argv) {
    constexpr int count = static_cast<int>(sizeof Options / sizeof Options[0]);
    std::string shortOptions = ":";  // a missing argument reported as ':' rather than '?'
    std::vector<option> longOptions;
    for (int i = 0; i < count; ++i) {
        const CommandOption& entry = Options[i];
        int hasArgument = entry.argumentName != nullptr ? required_argument : no_argument;
        if (entry.shortName != 0) {
            shortOptions += entry.shortName;
            if (hasArgument == required_argument) shortOptions += ':';
        }
        longOptions.push_back({entry.longName, hasArgument, nullptr, LongOptionCode + i});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // The command line is read once in the program but many times in the tests.
    optind = 0;
    opterr = 0;
    ForgetItemChoice();
    UniqueWanted = false;
    Answer.clear();
    for (;;) {
        int found = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (found == -1) break;
        const CommandOption* option = nullptr;
        if (found >= LongOptionCode && found < LongOptionCode + count) {
            option = &Options[found - LongOptionCode];
        }
        for (const CommandOption& entry : Options) {
            if (entry.shortName != 0 && entry.shortName == found) option = &entry;
        }
        if (option == nullptr) {
            if (optopt >= LongOptionCode && optopt < LongOptionCode + count) {
                const char* name = Options[optopt - LongOptionCode].longName;
                SayError(std::string("magicitems: option '--") + name +
                         (found == ':' ? "' needs an argument\n" : "' takes no argument\n"));
            } else if (optopt != 0) {
                SayError(std::string(found == ':' ? "magicitems: option '-" : "magicitems: unknown option '-") +
                         static_cast<char>(optopt) + (found == ':' ? "' needs an argument\n" : "'\n"));
            } else {
                // An unknown long option is always a whole word, the one just passed.
                SayError(std::string("magicitems: unknown option '") + argv[optind - 1] + "'\n");
            }
            return UsageError();
        }
        int status = option->Take(optarg);
        if (status != GoOnToFullScreen) return status;
    }
    if (!Answer.empty()) {
        if (optind < argc) {
            SayError(std::string("magicitems: unexpected argument '") + argv[optind] + "'\n");
            return UsageError();
        }
        return AnswerAndExit(Answer);
    }
    return TakeBatchCommand(argc - optind, argv + optind);
}
