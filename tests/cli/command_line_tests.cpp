// The option table of both programs, run as a user would run them: exit statuses and what
// goes to which stream. And the folders --tables leaves for the table search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/command_line.h"
#include "platform/table_search.h"
#include "tests/cli/environment_scope.h"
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

const std::string Version = "magicitems " MAGICITEMS_VERSION "\n";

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
        {{"-t", "/no/such", "--tables=/nor/this", "-t/nor/that", "--version"}, 0, Version, ""},
        {{"-tV"}, 1, "", "must be a terminal"},  // V is -t's folder, so on to the full screen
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

TEST(CommandLine, TablesAloneGoesOnToTheTerminal) {
    // Not on a terminal, the full screen refuses to start: the options were understood.
    RunResult outcome = RunProgram(MAGICITEMS_BINARY, {"--tables", "/no/such/folder"});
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
    ForgetTablesFolders();
    std::vector<std::string> words = {"magicitems", "-t", "one", "--tables=two", "-tthree",
                                      "--tables", "four"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(ReadCommandLine(static_cast<int>(words.size()), argv.data()), GoOnToFullScreen);
    std::vector<std::string> folders = TableSearchFolders();
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + 4),
              (std::vector<std::string>{"one", "two", "three", "four"}));
    ForgetTablesFolders();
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
        {{"decode", "--version"}, 1, "", "cannot open --version"},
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
    RunResult missing = RunProgram(MI_TABLES_TOOL, {"check"}, "", root + "/empty");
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
}

}  // namespace
