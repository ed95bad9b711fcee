// The option table of both programs, run as a user would run them: exit statuses and what
// goes to which stream. And the folders --tables leaves for the table search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/shared/table_search.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/fake_platform.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the program with standard input from /dev/null, standard output sent to `outTo`
// (such as /dev/full) when it is not empty, in the folder `cwd` ("" for the test's own).
RunResult RunProgram(const char* program, const std::vector<std::string>& arguments,
                     const std::string& outTo = "", const std::string& cwd = "") {
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command, cwd, outTo);
}

// The arguments as a trace line says them.
std::string Shown(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& a : arguments) shown += a + " ";
    return shown;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::string Version = "magicitems " MAGICITEMS_VERSION "\n"
                            "Copyright (C) 2026 the Magic Items authors.\n"
                            "License MIT: <https://opensource.org/licenses/MIT>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";
const std::string Tables = MI_BUILT_TABLES_DIR;

struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // standard output exactly, or "HELP" for the help text
    std::string err;  // a piece standard error must hold; "" for nothing at all
};

TEST(CommandLine, EachOptionItsStatusAndItsStream) {
    const OptionCase cases[] = {
        {{"--help"}, 0, "HELP", ""},
        {{"-h"}, 0, "HELP", ""},
        {{"--version"}, 0, Version, ""},
        {{"-V"}, 0, Version, ""},
        {{"--vers"}, 0, Version, ""},  // getopt_long takes a unique abbreviation
        // Combined: the folders are taken, then the version answers.
        {{"-t", Tables, "--tables=" + Tables, "-t" + Tables, "--version"}, 0, Version, ""},
        {{"-tV"}, 2, "", "--tables 'V': no such folder"},  // V is -t's folder
        {{"-hV"}, 0, "HELP", ""},
        // Mistakes: a word of usage on standard error, nothing on standard output, status 2.
        {{"-x"}, 2, "", "unknown option '-x'"},
        // The options with no short name have none: a letter for them is a mistake.
        {{"-f", "json", "items"}, 2, "", "unknown option '-f'"},
        {{"-l", "run.jsonl", "items"}, 2, "", "unknown option '-l'"},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"--help=yes"}, 2, "", "option '--help' takes no argument"},
        {{"-t"}, 2, "", "option '-t' needs an argument"},
        {{"--tables"}, 2, "", "option '--tables' needs an argument"},
        {{"--tables="}, 2, "", "--tables needs a folder"},
        {{"loot"}, 2, "", "unknown command 'loot'"},
        {{"-x", "--version"}, 2, "", "Usage: magicitems [OPTION]..."},
        {{"--help", "extra"}, 2, "", "unexpected argument 'extra'"},
        {{"--version", "items", "3"}, 2, "", "unexpected argument 'items'"},
        // A folder typed on the command line must be there (those of the environment
        // need not be).
        {{"--tables", "/no/such/folder", "items", "1"}, 2, "", "--tables '/no/such/folder': no such folder"},
        {{"-t", MAGICITEMS_BINARY, "--version"}, 2, "", "not a folder"},
        {{"--tables", Tables + "/table7.dat/x"}, 2, "", "no such folder"},
        // "--" ends the options; "-" is standard output, which is never the log.
        {{"--", "--help"}, 2, "", "unknown command '--help'"},
        {{"--log", "-", "count", "3"}, 2, "", "--log '-': the log must be a file"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(Shown(c.arguments));
        RunResult outcome = RunProgram(MAGICITEMS_BINARY, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        if (c.out == "HELP") {
            EXPECT_TRUE(outcome.out.rfind("Usage: magicitems [OPTION]...\n", 0) == 0) << outcome.out;
            // Each option's names at the start of its line, its help at one column.
            for (const char* option : {"  -t, --tables DIR      read", "  -s, --seed S          start",
                                       "      --log FILE        append", "      --format FORMAT   batch",
                                       "      --trace           batch", "  -h, --help            show",
                                       "  -V, --version         show"}) {
                EXPECT_TRUE(Contains(outcome.out, std::string("\n") + option)) << option;
            }
        } else {
            EXPECT_EQ(outcome.out, c.out);
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_TRUE(Contains(outcome.err, c.err)) << outcome.err;
        }
        if (c.status == 2) {
            EXPECT_TRUE(Contains(outcome.err, "Try 'magicitems --help'")) << outcome.err;
        }
    }
}

// The mistakes getopt finds are told once, in our words: getopt's own message beside
// ours would say the same thing twice, and differently.
TEST(CommandLine, AMistakeGetoptFindsIsToldInOneMessageOnly) {
    const std::string usage =
        "Usage: magicitems [OPTION]...\n"
        "       magicitems [OPTION]... items [N] | weapons [N]\n"
        "       magicitems [OPTION]... count LEVEL | hoard LEVEL\n"
        "Try 'magicitems --help' for more.\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"-x"}, "unknown option '-x'"},
        {{"--bogus", "items"}, "unknown option '--bogus'"},
        {{"--t"}, "unknown option '--t'"},  // --tables or --trace
        {{"--help=yes"}, "option '--help' takes no argument"},
        {{"-t"}, "option '-t' needs an argument"},
        {{"--seed"}, "option '--seed' needs an argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.arguments));
        RunResult outcome = RunProgram(MAGICITEMS_BINARY, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "magicitems: " + c.message + "\n" + usage);
    }
}

TEST(CommandLine, TablesAloneGoesOnToTheTerminal) {
    // Not on a terminal, the full screen refuses to start: the options were understood.
    RunResult outcome = RunProgram(MAGICITEMS_BINARY, {"--tables", Tables});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(Contains(outcome.err, "must be a terminal")) << outcome.err;
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
    RunResult outcome = RunProgram(MAGICITEMS_BINARY, {"--help"}, "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Contains(outcome.err, "cannot write")) << outcome.err;
}

TEST(CommandLine, TablesFoldersComeFirstInTheOrderGiven) {
    // The command line hands its folders to the platform's table search.
    InstallFakePlatform();
    ForgetTablesFolders();
    std::string root = MakeTempFolder("mi-order").string();
    for (const char* name : {"/one", "/two", "/three", "/four"}) {
        std::filesystem::create_directory(root + name);
    }
    std::vector<std::string> words = {"magicitems", "-t", root + "/one", "--tables=" + root + "/two",
                                      "-t" + root + "/three", "--tables", root + "/four"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(ReadCommandLine(static_cast<int>(words.size()), argv.data()), GoOnToFullScreen);
    std::vector<std::string> folders = TableSearchFolders();
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + 4),
              (std::vector<std::string>{root + "/one", root + "/two", root + "/three", root + "/four"}));
    ForgetTablesFolders();
    RemoveFolder(root);
}

// "--" ends the options and changes nothing else: the same seed, the same count.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    RunResult plain = RunProgram(MAGICITEMS_BINARY, {"--seed", "7", "count", "12"});
    RunResult dashed = RunProgram(MAGICITEMS_BINARY, {"--seed", "7", "--", "count", "12"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.out, plain.out);
    EXPECT_EQ(Lines(plain.out).size(), 1u) << plain.out;
}

// Every line of the help fits an 80-column terminal.
TEST(CommandLine, HelpFitsEightyColumns) {
    RunResult help = RunProgram(MAGICITEMS_BINARY, {"--help"});
    ASSERT_EQ(help.status, 0);
    for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 80u) << line;
}

struct ToolCase {
    std::vector<std::string> arguments;
    int status;
    std::string outStart;  // what standard output begins with
    std::string err;       // a piece standard error must hold; "" for nothing at all
};

TEST(TableToolCommandLine, HelpVersionAndMistakes) {
    const ToolCase cases[] = {
        {{"--help"}, 0, "usage: magicitems-tables", ""},
        {{"-h"}, 0, "usage: magicitems-tables", ""},
        {{"--version"}, 0, "magicitems-tables " MAGICITEMS_VERSION "\n", ""},
        {{"-V"}, 0, "magicitems-tables " MAGICITEMS_VERSION "\n", ""},
        {{"-h", "decode"}, 0, "usage: magicitems-tables", ""},
        // The tool's own options come before the command; the rest belong to the command.
        {{"decode", "--version"}, 2, "", "unknown option --version"},
        {{"decode", "--", "--version"}, 1, "", "cannot open --version"},
        {{"check", "--", "-x"}, 2, "", "'-x': no such folder"},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"-x", "check"}, 2, "", "unknown option '-x'"},
        {{"--version=2"}, 2, "", "takes no argument"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(Shown(c.arguments));
        RunResult outcome = RunProgram(MI_TABLES_TOOL, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out.substr(0, c.outStart.size()), c.outStart);
        if (c.outStart.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_TRUE(Contains(outcome.err, c.err)) << outcome.err;
        }
    }
}

// Without a folder, check looks where the program would: one table overridden in an earlier
// folder (in other letter case) is checked there, the rest where they were found.
TEST(TableToolCommandLine, CheckWithoutAFolderChecksWhatTheProgramWouldRead) {
    std::string root = MakeTempFolder("mi-check").string();
    std::filesystem::create_directories(root + "/over");
    std::filesystem::create_directories(root + "/empty");
    std::filesystem::copy_file(MI_BUILT_TABLES_DIR "/table7.dat", root + "/over/TABLE7.DAT");

    EnvironmentScope environment;
    environment.Set("XDG_DATA_HOME", root + "/no-such-folder");
    environment.Set("XDG_DATA_DIRS", root + "/no-such-folder");
    environment.Set("MAGICITEMS_TABLES", root + "/over:" + MI_BUILT_TABLES_DIR);
    RunResult good = RunProgram(MI_TABLES_TOOL, {"check"}, "", root + "/empty");
    // The same with table 30 gone from the built folder's stand-in: missing, named, failed.
    std::filesystem::create_directories(root + "/partial");
    ASSERT_EQ(CopyTableFiles(MI_BUILT_TABLES_DIR, root + "/partial"), 36);
    ASSERT_TRUE(std::filesystem::remove(root + "/partial/Table30.dat"));
    environment.Set("MAGICITEMS_TABLES", root + "/partial");
    // By a copy with no tables beside it, which would stand in for the missing one.
    RunResult missing = RunProgram(MI_LONE_TABLE_TOOL, {"check"}, "", root + "/empty");
    RemoveFolder(root);

    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_TRUE(Contains(good.out, "TABLE7.DAT: " + root + "/over\n")) << good.out;
    EXPECT_TRUE(Contains(good.out, std::string("table8.dat: ") + MI_BUILT_TABLES_DIR + "\n")) << good.out;
    EXPECT_TRUE(Contains(good.out, std::string("Table37.dat: ") + MI_BUILT_TABLES_DIR + "\n")) << good.out;
    EXPECT_FALSE(Contains(good.out, "table7.dat: ")) << good.out;
    EXPECT_TRUE(Contains(good.out, "36 tables checked along the search path: no problems")) << good.out;

    if (std::filesystem::exists(std::string(InstalledTablesFolder()) + "/Table30.dat")) {
        GTEST_SKIP() << "an installed Table30.dat stands in for the missing one";
    }
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing.out, "Table30.dat: error: file is missing")) << missing.out;
    EXPECT_TRUE(Contains(missing.out, "1 error, 0 warnings")) << missing.out;
    // The folders looked in, each once: XDG_DATA_HOME and XDG_DATA_DIRS name the same one.
    std::size_t lookedIn = missing.out.find("\nlooked in: ");
    ASSERT_NE(lookedIn, std::string::npos) << missing.out;
    std::istringstream folders(missing.out.substr(lookedIn + 12, missing.out.find('\n', lookedIn + 1) - lookedIn - 12));
    std::vector<std::string> named;
    for (std::string folder; folders >> folder;) {
        EXPECT_EQ(std::count(named.begin(), named.end(), folder), 0) << folder << " twice: " << missing.out;
        named.push_back(folder);
    }
    EXPECT_EQ(std::count(named.begin(), named.end(), root + "/no-such-folder/magicitems"), 1) << missing.out;
}

}  // namespace
