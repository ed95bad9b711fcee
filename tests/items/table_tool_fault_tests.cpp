// The table tool where a user gives it what it did not expect: "-" and "--", a file that
// is no table, a FIFO, a device or a huge file in a table's place, a table holding
// terminal controls decoded to a terminal, and a folder that overrides only some tables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"

namespace {

namespace fs = std::filesystem;

using Environment = std::vector<std::pair<std::string, std::string>>;

// Only the folders a test names and the current one are looked in, and the installation's.
Environment Hermetic(const std::string& tablesFolders = "") {
    // The paths are worked out when this is called, and Tool's default argument is evaluated at
    // each call, so after SetUp both XDG variables point into the test's own folder, at names no
    // test creates.
    return {{"MAGICITEMS_TABLES", tablesFolders},
            {"XDG_DATA_HOME", (fs::current_path() / "no-data-home").string()},
            {"XDG_DATA_DIRS", (fs::current_path() / "no-data-dirs").string()},
            {"LC_ALL", "C.UTF-8"},
            {"TERM", "dumb"}};
}

// A FIFO, or a device that never ends, used to hold the tool for ever: run under a
// limit far past what the tool needs, so that such a fault fails the test instead.
RunResult Tool(const std::vector<std::string>& arguments, const Environment& environment = Hermetic(),
               const std::string& input = "/dev/null") {
    // Past 60 seconds timeout ends the tool with status 124, which is none of the statuses the
    // tests expect, so a hang shows as a failed comparison.
    std::vector<std::string> command = {"/usr/bin/timeout", "60", MI_TABLES_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command, "", "", environment, input);
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

std::vector<std::string> Twenty(const std::string& filler) { return std::vector<std::string>(20, filler); }

class TableToolFaultTest : public TempFolderTest {};

TEST_F(TableToolFaultTest, DashIsAStandardStreamAndDoubleDashEndsTheOptions) {
    WriteFile("-rings.txt", "Ring of warmth\nRing of Épée\n");
    // In code page 437 É is 0x90 and é is 0x82. The literal is split before the e, which is a hex
    // digit and would otherwise be read into the \x82 escape.
    std::string stored = TableOf({"Ring of warmth", "Ring of \x90p\x82" "e"});

    // "-o -" sends the table to standard output, and "--" makes "-rings.txt" a file name although
    // it begins with a dash.
    RunResult toStdout = Tool({"encode", "-o", "-", "--", "-rings.txt"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, stored);
    EXPECT_FALSE(fs::exists("-")) << "encode -o - made a file named -";

    WriteFile("table7.dat", stored);
    RunResult fromStdin = Tool({"decode", "-"}, Hermetic(), "table7.dat");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, "Ring of warmth\nRing of Épée\n");

    fs::create_directory("-mine");
    WriteTableFile("-mine/table7.dat", Twenty("Ring"));
    RunResult checked = Tool({"check", "--only", "--", "-mine"});
    EXPECT_EQ(checked.status, 1) << checked.err;  // 35 tables are missing from it
    EXPECT_TRUE(Contains(checked.out, "36 tables checked in -mine: 35 errors, 0 warnings")) << checked.out;
    // Without --only the other 35 tables come from the built folder in the environment, while
    // table 7 must still be taken from -mine.
    RunResult odds = Tool({"odds", "--", "-mine"}, Hermetic(MI_BUILT_TABLES_DIR));
    EXPECT_EQ(odds.status, 0) << odds.err;
    EXPECT_TRUE(Contains(odds.out, "  -mine/table7.dat\n")) << odds.out;
}

// An empty `says` marks input that plain decode accepts. Otherwise it is a piece of the reason
// that both the plain and the forced run must give.
struct NotATableCase {
    const char* what;
    std::string bytes;
    const char* says;  // "" when it is a table
};

// Each input is decoded plainly and with --force, to show that the option turns a refusal into a
// warning with output. The large case is 400 lines of 14 characters and CR LF, 6400 bytes, and has
// to stay above the size limit.
TEST_F(TableToolFaultTest, DecodeSaysWhatIsWrongWithAFileThatIsNoTable) {
    std::string passwd;
    // Each round adds a line such as user0:x:1000:100::/home:/bin/sh, so the text has the twenty
    // lines of a table but the wrong line ends.
    for (int k = 0; k < 20; ++k) passwd += "user" + std::to_string(k) + ":x:100" + std::to_string(k) + ":100::/home:/bin/sh\n";
    // clang-format off
    const std::vector<NotATableCase> cases = {
        {"a table", TableOf(Twenty("Wand of fire")), ""},
        {"a short table with a stray line feed", TableOf({"Wand", "Rod"}, "\r\n") + Scrambled("W") + "\n", ""},
        {"an empty file", "", ""},
        {"lines ended by line feeds alone", passwd, "no line ends where a table has them"},
        {"text that is not scrambled", "Sword\r\nShield\r\n", "4 bytes no table holds, the first at line 1, column 2"},
        {"too large", TableOf(std::vector<std::string>(400, "Wand of wonder")), "larger than any table"},
    };
    // clang-format on
    for (const NotATableCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("given.dat", c.bytes);
        RunResult plain = Tool({"decode", "given.dat"});
        RunResult forced = Tool({"decode", "--force", "given.dat"});
        EXPECT_EQ(forced.status, 0) << forced.err;
        // Where plain decode has no complaint, --force must change nothing.
        if (*c.says == '\0') {
            EXPECT_EQ(plain.status, 0) << plain.err;
            EXPECT_EQ(plain.err, "");
            EXPECT_EQ(forced.out, plain.out);
            continue;
        }
        // A refusal leaves standard output empty, so a redirected decode holds no partial text,
        // and the message points to the option that overrides it.
        EXPECT_EQ(plain.status, 1);
        EXPECT_EQ(plain.out, "");
        EXPECT_TRUE(Contains(plain.err, "given.dat is not a table file: ")) << plain.err;
        EXPECT_TRUE(Contains(plain.err, c.says)) << plain.err;
        EXPECT_TRUE(Contains(plain.err, "--force")) << plain.err;
        EXPECT_TRUE(Contains(forced.err, c.says)) << forced.err;
        EXPECT_FALSE(forced.out.empty());
    }
}

// What stands under a table's name and is no plain file, in every command that reads one.
TEST_F(TableToolFaultTest, WhatIsNoPlainFileIsAnErrorForThatTableAndNeverWaitedFor) {
    fs::create_directory("tables");
    // The count is asserted because a table missing from the copy would add to the 3 errors
    // expected below.
    ASSERT_EQ(CopyTableFiles(MI_BUILT_TABLES_DIR, "tables"), 36);
    fs::remove("tables/table7.dat");
    // The old file has to go first, since mkfifo fails on a name that exists. Opening a FIFO for
    // reading normally blocks until a writer comes, and none does here.
    ASSERT_EQ(mkfifo("tables/table7.dat", 0600), 0) << std::strerror(errno);
    fs::remove("tables/table9.dat");
    fs::create_symlink("/dev/zero", "tables/table9.dat");
    fs::remove("tables/table11.dat");
    fs::create_directory("tables/table11.dat");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> says;  // in standard output and error together
    };
    // Even --force does not get past a device. With the search path, check must report the same 3
    // errors as with --only, so a bad file in the named folder is not passed over for another
    // folder's.
    const std::vector<Case> cases = {
        {{"decode", "tables/table7.dat"}, 1, {"it is a FIFO, not a table file"}},
        {{"decode", "--force", "tables/table9.dat"}, 1, {"it is a character device"}},
        {{"check", "--only", "tables"},
         1,
         {"table7.dat: error: it is a FIFO", "table9.dat: error: it is a character device",
          "table11.dat: error: it is a folder", "3 errors, 0 warnings"}},
        {{"check", "tables"}, 1, {"/table7.dat: error: it is a FIFO", "3 errors, 0 warnings"}},
        {{"odds", "tables"}, 1, {"table7.dat: it is a FIFO"}},
    };
    for (const Case& c : cases) {
        RunResult run = Tool(c.arguments);
        // The streams are joined because check reports its findings on standard output and decode
        // its refusals on standard error.
        std::string said = run.out + run.err;
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << c.arguments.back() << ": " << said;
        for (const std::string& piece : c.says) {
            EXPECT_TRUE(Contains(said, piece)) << c.arguments[0] << ": " << piece << " in\n" << said;
        }
    }
}

TEST_F(TableToolFaultTest, AHugeFileIsReadNoFurtherThanTheLargestTable) {
    fs::create_directory("tables");
    ASSERT_EQ(CopyTableFiles(MI_BUILT_TABLES_DIR, "tables"), 36);
    // A gigabyte that takes no room: only what is read of it costs anything.
    ASSERT_EQ(truncate("tables/table12.dat", 1ll << 30), 0) << std::strerror(errno);

    RunResult decoded = Tool({"decode", "tables/table12.dat"});
    EXPECT_EQ(decoded.status, 1);
    EXPECT_TRUE(Contains(decoded.err, "larger than any table the program can use")) << decoded.err;
    RunResult forced = Tool({"decode", "--force", "tables/table12.dat"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // --force lifts the refusal but not the limit on what is read. The number comes from the
    // codec's own constant, so the test follows a change of the limit.
    EXPECT_TRUE(Contains(forced.err, "only the first " + std::to_string(LargestStoredTable) + " bytes decoded"))
        << forced.err;
    RunResult checked = Tool({"check", "--only", "tables"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_TRUE(Contains(checked.out, "table12.dat: error: file is larger than any table")) << checked.out;
    // Here the huge file is encode's readable input, which has to be bounded as well.
    RunResult encoded = Tool({"encode", "-o", "out.dat", "tables/table12.dat"});
    EXPECT_EQ(encoded.status, 1);
    EXPECT_TRUE(Contains(encoded.err, "larger than any table")) << encoded.err;
}

// The tool with its standard output on a pseudo-terminal: all that reached the terminal.
std::string ToolOnATerminal(const std::vector<std::string>& arguments) {
    // O_NOCTTY keeps this terminal from becoming the test program's controlling one. grantpt and
    // unlockpt have to come before the slave side is opened. The text returned on failure matches
    // no expected line, so the caller's test fails.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
    std::string slaveName = ptsname(master);
    pid_t child = fork();
    if (child == 0) {
        // A new session has no controlling terminal, so the slave opened next can become it.
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        // _exit skips the exit handlers and buffered output that fork copied from the test
        // program. 126 means the terminal could not be opened, 127 that the tool could not be
        // started.
        if (slave < 0) _exit(126);
        // Standard error is left alone, so the tool's warnings do not mix into the text that is
        // examined.
        dup2(slave, 1);
        close(master);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm", 1);
        // The pointers refer to strings owned by `arguments`, which live until execv replaces the
        // process. The list has to end with a null pointer.
        std::vector<char*> argv = {const_cast<char*>(MI_TABLES_TOOL)};
        for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    // Read until the terminal is hung up, which is when the tool has ended.
    for (;;) {
        // Reading comes before waitpid because the terminal's buffer is limited: a tool blocked on
        // a full buffer would not end, and both sides would wait.
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // On Linux the read fails with EIO once the last slave descriptor is closed, and a
            // return of 0 lands here too.
            break;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    // This is the raw waitpid value, so on Linux an exit code of 1 shows as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seen += "[status " + std::to_string(status) + "]";
    return seen;
}

TEST_F(TableToolFaultTest, DecodeToATerminalNeverSendsTheTablesControlBytes) {
    std::vector<std::string> lines = Twenty("Plain ring");
    lines[3] = "Ring \x1b]0;PWNED\x07\x1b[2J \x9b" "2J here";
    // The file as a hostile table would be, control bytes stored as they are.
    std::string stored = TableOf(lines);
    WriteFile("table7.dat", stored);
    // A bare table7.dat would be looked up along the search, and ToolOnATerminal leaves
    // MAGICITEMS_TABLES as it finds it, so the full path is given.
    const std::string where = (folder / "table7.dat").string();

    struct Case {
        std::vector<std::string> arguments;
        std::string shows;  // line 4 as it reaches the terminal
    };
    // As UTF-8 the bytes 0x1B, 0x07 and 0x9B appear as their code page 437 glyphs ←, • and ¢. With
    // --cp437 they are spelled out as backslash escapes instead.
    const std::vector<Case> cases = {
        {{"decode", "--force", where}, "Ring ←]0;PWNED•←[2J ¢2J here"},
        {{"decode", "--force", "--cp437", where}, "Ring \\x1B]0;PWNED\\x07\\x1B[2J \\x9B2J here"},
    };
    for (const Case& c : cases) {
        std::string seen = ToolOnATerminal(c.arguments);
        EXPECT_TRUE(Contains(seen, c.shows)) << seen;
        // A search by byte works because the UTF-8 forms of the three glyphs, E2 86 90, E2 80 A2
        // and C2 A2, hold none of these values.
        for (char control : {'\x1b', '\x07', '\x9b'}) {
            EXPECT_FALSE(Contains(seen, std::string(1, control))) << c.arguments[1] << ": " << seen;
        }
    }
    // Into a file or a pipe the stored bytes go as they are.
    RunResult piped = Tool({"decode", "--force", "--cp437", "table7.dat"});
    EXPECT_TRUE(Contains(piped.out, lines[3] + "\n")) << piped.out;
}

TEST_F(TableToolFaultTest, CheckOfAFolderLooksAtItOverTheSearchAsTheProgramWould) {
    fs::create_directory("mytables");
    WriteTableFile("mytables/table1.dat", Twenty("Cloak of the game master"));
    // Table 2 is there in both forms and the text one wins. Its single line gives the error; the
    // .dat beside it and the Ł, which code page 437 lacks, give the two warnings.
    WriteFile("mytables/table2.txt", "Łuk\n");
    WriteTableFile("mytables/table2.dat", Twenty("Bow"));
    RunResult over = Tool({"check", "mytables"}, Hermetic(MI_BUILT_TABLES_DIR));
    EXPECT_EQ(over.status, 1) << over.out << over.err;  // table2.txt has one line of twenty
    EXPECT_TRUE(Contains(over.out, "table1.dat: mytables\n")) << over.out;
    EXPECT_TRUE(Contains(over.out, "table2.txt: mytables\n")) << over.out;
    EXPECT_TRUE(Contains(over.out, std::string("table3.dat: ") + MI_BUILT_TABLES_DIR + "\n")) << over.out;
    EXPECT_TRUE(Contains(over.out, "mytables/table2.txt: warning: table2.dat is in the same folder")) << over.out;
    EXPECT_TRUE(Contains(over.out, "mytables/table2.txt:1: warning: \"Ł\" (U+0141)")) << over.out;
    EXPECT_TRUE(Contains(over.out, "36 tables checked from mytables and along the search path: 1 error, 2 warnings"))
        << over.out;

    // With the text form gone table2.dat takes its place, and nothing is left to report.
    fs::remove("mytables/table2.txt");
    RunResult good = Tool({"check", "mytables"}, Hermetic(MI_BUILT_TABLES_DIR));
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_TRUE(Contains(good.out, "table2.dat: mytables\n")) << good.out;
    EXPECT_TRUE(Contains(good.out, ": no problems\n")) << good.out;

    // The folder holds 2 of the 36 tables, so without the search 34 are missing.
    RunResult only = Tool({"check", "--only", "mytables"}, Hermetic(MI_BUILT_TABLES_DIR));
    EXPECT_EQ(only.status, 1);
    EXPECT_TRUE(Contains(only.out, "36 tables checked in mytables: 34 errors, 0 warnings")) << only.out;

    for (const char* mode : {"", "--only"}) {
        std::vector<std::string> arguments = {"check", "no-such-folder"};
        // The option goes in behind "check". Either way status 2 tells a folder that is not there
        // from tables with faults, which give 1.
        if (*mode != '\0') arguments.insert(arguments.begin() + 1, mode);
        RunResult nowhere = Tool(arguments, Hermetic(MI_BUILT_TABLES_DIR));
        EXPECT_EQ(nowhere.status, 2) << mode;
        EXPECT_TRUE(Contains(nowhere.err, "'no-such-folder': no such folder")) << nowhere.err;
        EXPECT_EQ(nowhere.out, "");
    }
}

TEST_F(TableToolFaultTest, HelpFitsEightyColumnsAndVersionNamesCopyrightAndLicence) {
    RunResult help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Length is counted in bytes, so a character beyond ASCII would use up more than one of the
    // 80.
    for (const std::string& line : Lines(help.out)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    RunResult version = Tool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so an added line fails too. MAGICITEMS_VERSION has to be a
    // string literal to join the name before it.
    EXPECT_EQ(Lines(version.out),
              (std::vector<std::string>{"magicitems-tables " MAGICITEMS_VERSION,
                                        "Copyright (C) 2026 the Magic Items authors.",
                                        "License MIT: <https://opensource.org/licenses/MIT>.",
                                        "This is free software: you are free to change and redistribute it.",
                                        "There is NO WARRANTY, to the extent permitted by law."}));
}

}  // namespace
