// The table tool: readable lines to table files and back, what it refuses to store, what
// its check finds in a folder of tables, and the program reading what the tool wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "items/item_tables.h"
#include "tablefile/table_scramble.h"
#include "tablefile/cp437.h"
#include "tests/support/fake_platform.h"
#include "tests/support/run_command.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"

namespace {

namespace fs = std::filesystem;

// getline drops the line feed but keeps a carriage return. A last line without an end still
// counts, and a final line feed adds no empty line: "a\nb" and "a\nb\n" both give two lines, and
// "" gives none.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every character a table line can hold, once each, in one line.
std::string AllStorableCharacters() {
    // The loop covers 224 values and leaves out 127, so the result has at most 223 characters and
    // fits the 255 of one table line. The stored values 10, 13 and 26 are left out because they
    // are the line feed, carriage return and Ctrl-Z that end a line or the file when a table is
    // read.
    std::string line;
    for (int c = 32; c < 256; ++c) {
        std::uint8_t stored = ScrambleByte(static_cast<std::uint8_t>(c));
        if (c != 127 && stored != 10 && stored != 13 && stored != 26) line += static_cast<char>(c);
    }
    return line;
}

// These tests call the codec and the program's own reader inside the test process, so they need
// the fake platform as well as the folder.
class TableCodecTest : public TempFolderTest {
protected:
    // This override hides the base SetUp, which therefore has to be called here. Without it no
    // folder would be made, and the table files would land wherever the tests were started.
    void SetUp() override {
        TempFolderTest::SetUp();
        InstallFakePlatform();
    }
};

// Each text is verified three ways: the stored bytes equal those TableOf builds without the
// encoder, DecodeTableFile gives the lines back, and ReadItemLine finds each line by its number.
// The inputs reach the edges: a line of 255 characters, empty lines in the middle, and no lines at
// all.
TEST_F(TableCodecTest, WhatEncodeWritesTheProgramReadsBackAsWritten) {
    const std::vector<std::string> inputs = {
        "Alpha\nBeta\nGamma\n",
        AllStorableCharacters() + "\n" + AllStorableCharacters().substr(100) + "\n",
        "First\n\n\nFourth after two empty lines\n",
        std::string(255, 'w') + "\nshort\n",
        "",
    };
    for (const std::string& input : inputs) {
        std::string stored;
        std::vector<TableProblem> problems;
        ASSERT_TRUE(EncodeTableLines(input, stored, problems)) << input;
        EXPECT_TRUE(problems.empty());
        std::vector<std::string> lines = SplitLines(input);
        EXPECT_EQ(stored, TableOf(lines)) << "each line scrambled and ended by CR LF";
        EXPECT_EQ(DecodeTableFile(stored), lines);

        // ReadItemLine is given a bare name, so the file is written to the current directory. Its
        // line numbers begin at 1, hence k + 1. The empty input has no lines, and the loop is
        // passed over.
        WriteFile("table14.dat", stored);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(TextView(ReadItemLine("table14.dat", static_cast<int>(k + 1))), lines[k])
                << "line " << k + 1;
        }
    }
}

// Three spellings of one text must give the same bytes. The third mixes both line ends and leaves
// the last line open, so the end has to be recognised line by line. A carriage return is dropped
// only as part of CR LF; alone in a line it is refused, as a case further down shows.
TEST_F(TableCodecTest, CrLfEndsAndAMissingLastEndEncodeAsLfEnds) {
    std::string fromLf, fromCrLf, fromUnended;
    std::vector<TableProblem> problems;
    ASSERT_TRUE(EncodeTableLines("one\ntwo\nthree\n", fromLf, problems));
    ASSERT_TRUE(EncodeTableLines("one\r\ntwo\r\nthree\r\n", fromCrLf, problems));
    ASSERT_TRUE(EncodeTableLines("one\ntwo\r\nthree", fromUnended, problems));
    EXPECT_EQ(fromCrLf, fromLf);
    EXPECT_EQ(fromUnended, fromLf);
    EXPECT_EQ(DecodeTableFile(fromLf), (std::vector<std::string>{"one", "two", "three"}));
}

// `lines` has to match completely, with one entry for each faulty line, while `says` is looked for
// in the first message alone.
struct RefusalCase {
    const char* what;
    std::string input;
    std::vector<int> lines;  // the lines named, in order
    const char* says;        // in the first message
};

TEST_F(TableCodecTest, RefusesLinesThatCannotBeStoredAndNamesEachOne) {
    // clang-format off
    const std::vector<RefusalCase> cases = {
        {"scrambles to a carriage return", "good\nbad \xA2 here\n", {2}, "carriage return"},
        {"scrambles to Ctrl-Z", "good\ngood\nbad \xAF\n", {3}, "Ctrl-Z"},
        {"scrambles to a line feed", "\x9F at the start\n", {1}, "line feed"},
        {"a tab", "a\tb\n", {1}, "control character 0x09 at column 2"},
        {"a carriage return alone", "a\rb\n", {1}, "carriage return at column 2"},
        {"256 characters", "ok\n" + std::string(256, 'x') + "\nok\n", {2}, "256 characters"},
        {"a byte order mark", "\xEF\xBB\xBFSword\n", {1}, "byte order mark"},
        {"several lines, several faults", "\xA2\nfine\n\xAF\xAF\n" + std::string(300, 'y') + "\n",
         {1, 3, 4}, "column 1"},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        // The string starts out filled, so finding it empty proves that a refusal clears it and
        // does not merely leave it alone.
        std::string stored = "left over";
        std::vector<TableProblem> problems;
        EXPECT_FALSE(EncodeTableLines(c.input, stored, problems)) << c.what;
        EXPECT_TRUE(stored.empty()) << c.what;
        std::vector<int> lines;
        for (const TableProblem& problem : problems) {
            lines.push_back(problem.line);
            EXPECT_TRUE(problem.isError) << c.what;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // This has to stop the test before problems[0] is read, since indexing an empty vector is
        // undefined.
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems[0].message.find(c.says), std::string::npos)
            << c.what << ": " << problems[0].message;
    }
}

// The faults stand at columns 2, 4 and 6. The line gets a single problem, which names column 2 and
// counts the two others.
TEST_F(TableCodecTest, TwoFaultsInOneLineAreCounted) {
    std::string stored;
    std::vector<TableProblem> problems;
    EXPECT_FALSE(EncodeTableLines("x\xA2y\xAFz\xA2\n", stored, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("column 2"), std::string::npos) << problems[0].message;
    EXPECT_NE(problems[0].message.find("2 more in this line"), std::string::npos)
        << problems[0].message;
}

// Encode and check must agree on every byte: whatever encode stores, check passes, and
// whatever encode refuses, check flags when it finds it stored.
TEST_F(TableCodecTest, EncodeAndCheckAgreeOnEveryCharacter) {
    for (int c = 0; c < 256; ++c) {
        // The character stands at column 6 with text on both sides, so it is tried inside a line
        // and not at its end.
        std::string shown = "Sword" + std::string(1, static_cast<char>(c)) + "x";
        std::string stored;
        std::vector<TableProblem> problems;
        bool storable = EncodeTableLines(shown + "\n", stored, problems);
        std::uint8_t scrambled = ScrambleByte(static_cast<std::uint8_t>(c));
        // The expectation is worked out from ScrambleByte and not taken from the encoder, so the
        // two can disagree. It is the same rule as in AllStorableCharacters, and a change to one
        // belongs in the other.
        bool expectStorable =
            c >= 32 && c != 127 && scrambled != 10 && scrambled != 13 && scrambled != 26;
        // In readable text a line feed ends the line, so it is two storable lines there.
        if (c != '\n') {
            EXPECT_EQ(storable, expectStorable) << "character " << c;
        }
        // A scrambled value of 10 is not skipped: a line feed with no carriage return before it
        // does not end a table line, so it can sit inside one, and the check has to flag it.
        if (scrambled == 13 || scrambled == 26) continue;  // no file can hold it inside a line

        std::vector<std::string> lines(20, "Dagger");
        lines[6] = shown;
        std::string table = TableOf(lines);
        std::vector<TableProblem> found = CheckTableBytes(table, 4);
        bool flagged = false;
        // Warnings are left out of the comparison, because encode and check have to agree on what
        // is an error and nothing more.
        for (const TableProblem& problem : found) flagged |= problem.isError && problem.line == 7;
        EXPECT_EQ(flagged, !expectStorable) << "character " << c;
    }
}

struct CheckCase {
    const char* what;
    std::string stored;
    int tableNumber;
    std::vector<std::pair<int, bool>> found;  // line and whether an error, in order
    const char* says;                         // in the first message, if any
};

// The default filler has 17 characters, well inside both width limits, so these lines form a table
// without findings, into which a case puts its one fault.
std::vector<std::string> Twenty(const std::string& filler = "Potion of healing") {
    return std::vector<std::string>(20, filler);
}

// `line` counts from 1, as the messages do, and has to lie between 1 and the number of lines,
// since the index is not checked. The vector is taken by value, so the caller's lines stay as they
// were and calls can be nested to change several lines.
std::vector<std::string> With(std::vector<std::string> lines, int line, const std::string& text) {
    lines[static_cast<std::size_t>(line - 1)] = text;
    return lines;
}

TEST_F(TableCodecTest, CheckNamesEachProblemWithItsLine) {
    // The lengths lie on both sides of each limit: 52 passes and 53 warns, and with a bonus 49
    // passes and 50 warns. At 300 it is an error and no longer a warning, because the text past
    // the first 255 characters is lost.
    const std::string l52(52, 'a'), l53(53, 'a'), l49(49, 'a'), l50(50, 'a'), l300(300, 'a');
    const std::string twentyLines = TableOf(Twenty());
    std::string early = TableOf(std::vector<std::string>(4, "Wand")) + Scrambled("Ro") + "\x1a" +
                        TableOf(std::vector<std::string>(15, "Wand"));
    // clang-format off
    const std::vector<CheckCase> cases = {
        {"twenty good lines", twentyLines, 7, {}, ""},
        {"an end-of-file mark as the last byte", twentyLines + "\x1a", 7, {}, ""},
        {"three lines", TableOf({"A", "B", "C"}), 7, {{0, true}}, "only 3 lines"},
        {"an empty file", "", 7, {{0, true}}, "no lines"},
        {"61 characters", TableOf(With(Twenty(), 12, std::string(61, 'x'))), 7, {{12, false}},
         "line is 61 characters; it will not fit on the screen (52 at most)"},
        {"52 characters fit", TableOf(With(Twenty(), 3, l52)), 7, {}, ""},
        {"53 characters", TableOf(With(Twenty(), 3, l53)), 28, {{3, false}}, "52 at most"},
        {"49 characters fit with a bonus", TableOf(With(Twenty(), 3, l49)), 23, {}, ""},
        {"50 characters and a bonus", TableOf(With(Twenty(), 3, l50)), 25, {{3, false}},
         "49 at most"},
        {"line 20 of a bonus table is never shown",
         TableOf(With(With(Twenty(), 20, l53), 19, "")), 26, {{19, false}}, "empty"},
        {"300 characters", TableOf(With(Twenty(), 8, l300)), 9, {{8, true}}, "first 255"},
        {"Ctrl-Z early", early, 11, {{0, true}, {5, true}}, "only 5 lines"},
        {"Ctrl-Z behind the twenty lines", twentyLines + "\x1a" + TableOf({"junk"}), 11,
         {{21, false}}, "6 bytes behind it"},
        {"Ctrl-Z in the middle of line 20",
         TableOf(std::vector<std::string>(19, "Wand")) + Scrambled("Ro") + "\x1a" + TableOf({"junk"}), 11,
         {{20, true}}, "Ctrl-Z at column 3 ends the file"},
        {"twenty-one lines",
         TableOf(With(std::vector<std::string>(21, "Ring"), 21, std::string(80, 'z'))), 11,
         {{21, false}}, "never rolled"},
        {"an empty line", TableOf(With(Twenty(), 4, "")), 11, {{4, false}},
         "a roll of 4 gives an empty item"},
        {"line feeds alone", TableOf(Twenty("Rope"), "\n"), 11,
         {{0, true}, {1, false}, {1, true}}, "only 1 line"},
        {"a line not scrambled",
         TableOf({"HELP"}) + "help\r\n" + TableOf(std::vector<std::string>(18, "HELP")), 11,
         {{2, true}}, "control character"},
    };
    // clang-format on
    for (const CheckCase& c : cases) {
        std::vector<TableProblem> problems = CheckTableBytes(c.stored, c.tableNumber);
        // The complete list is compared in order, so a finding too many fails the case just as a
        // missing one does.
        std::vector<std::pair<int, bool>> found;
        for (const TableProblem& problem : problems)
            found.emplace_back(problem.line, problem.isError);
        EXPECT_EQ(found, c.found) << c.what << (problems.empty() ? "" : ": " + problems[0].message);
        // Good tables have no message to look at. Whether a finding was due has already been
        // settled by the comparison above.
        if (!problems.empty()) {
            EXPECT_NE(problems[0].message.find(c.says), std::string::npos)
                << c.what << ": " << problems[0].message;
        }
    }
}

TEST_F(TableCodecTest, TheBuiltTablesHoldTheirReadableSources) {
    int tables = 0;
    for (int tableNumber : AllTableNumbers()) {
        std::string name = StoredTableName(tableNumber);
        // stem() keeps upper and lower case, so Table29.dat is looked for as Table29.txt and the
        // sources have to be spelled the same way.
        std::string source = fs::path(name).stem().string() + ".txt";
        std::vector<std::string> lines =
            SplitLines(ReadFile(fs::path(MI_TABLE_SOURCES_DIR) / source));
        // The loop below reads lines[0] to lines[19], so a shorter source has to stop the test
        // here.
        ASSERT_EQ(lines.size(), 20u) << source;
        // The table is copied because the reader is given the bare name and opens it in the
        // current directory, which is this folder.
        fs::copy_file(fs::path(MI_BUILT_TABLES_DIR) / name, folder / name);
        for (int k = 1; k <= 20; ++k) {
            ASSERT_EQ(TextView(ReadItemLine(name, k)), lines[static_cast<std::size_t>(k - 1)])
                << name << " line " << k;
        }
        ++tables;
    }
    // Without this count an empty list of table numbers would pass with nothing compared.
    EXPECT_EQ(tables, 36);
}

// Each finding becomes a failure of its own, warnings included, so one run lists them all where an
// assertion would stop at the first.
TEST_F(TableCodecTest, TheBuiltTablesPassTheCheck) {
    std::vector<FolderProblem> problems;
    ASSERT_TRUE(CheckTableFolder(MI_BUILT_TABLES_DIR, problems));
    for (const FolderProblem& found : problems)
        ADD_FAILURE() << FormatProblem(found.file, found.problem);
}

// A copy of the built tables with one fault put into each of several files.
void MakeBrokenFolder(const fs::path& into) {
    // The renames below count on the exact spelling that StoredTableName gives, such as
    // Table28.dat, because fs::rename throws when the name is not there.
    fs::create_directory(into);
    for (int tableNumber : AllTableNumbers()) {
        std::string name = StoredTableName(tableNumber);
        fs::copy_file(fs::path(MI_BUILT_TABLES_DIR) / name, into / name);
    }
    fs::remove(into / "table7.dat");
    WriteFile(into / "table12.dat", TableOf({"One", "Two", "Three"}));
    std::string cloaks = TableOf(Twenty("Cloak"));
    WriteFile(into / "table1.dat", cloaks.substr(0, 17) + '\x1a' + cloaks.substr(17));
    WriteFile(into / "Table29.dat", TableOf(With(Twenty(), 6, std::string(300, 'q'))));
    WriteFile(into / "table3.dat", TableOf(With(Twenty(), 2, std::string(60, 'q'))));
    // The program finds these whatever the case; only two of one name are worth a word.
    fs::rename(into / "Table28.dat", into / "TABLE28.DAT");
    fs::rename(into / "table9.dat", into / "Table9.Dat");
    // This needs a file system that tells upper from lower case. On another one the target would
    // already exist and copy_file would throw.
    fs::copy_file(into / "table5.dat", into / "TABLE5.DAT");
}

// Seven findings are due: errors for table 1 (two), 7, 12 and 29, and warnings for tables 3 and 5.
// Tables 9 and 28, renamed in other case, must not show up.
TEST_F(TableCodecTest, CheckFindsEveryFaultOfABrokenFolder) {
    MakeBrokenFolder(folder / "broken");
    std::vector<FolderProblem> problems;
    ASSERT_TRUE(CheckTableFolder((folder / "broken").string(), problems));
    std::vector<std::string> shown;
    for (const FolderProblem& found : problems)
        shown.push_back(FormatProblem(found.file, found.problem));
    // The count has to hold before the indexes 0 to 6 are used. The findings come in the order of
    // the table numbers, so table 12 follows table 7, where sorting by name would put it ahead of
    // table 3.
    ASSERT_EQ(shown.size(), 7u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].substr(0, 11), "table1.dat:");
    EXPECT_NE(shown[0].find("error: the file has only 3 lines"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1].substr(0, 27), "table1.dat:3: error: Ctrl-Z");
    EXPECT_EQ(
        shown[2],
        "table3.dat:2: warning: line is 60 characters; it will not fit on the screen (52 at most)");
    EXPECT_EQ(shown[3].substr(0, 42), "table5.dat: warning: 2 files match without");
    EXPECT_EQ(shown[4], "table7.dat: error: file is missing");
    EXPECT_EQ(shown[5].substr(0, 38), "table12.dat: error: the file has only ");
    EXPECT_EQ(shown[6].substr(0, 41), "Table29.dat:6: error: line is 300 charact");
}

// A return of false means that the folder could not be read. A folder that is read but faulty
// returns true with its problems listed, so a caller has to look at both.
TEST_F(TableCodecTest, CheckSaysWhenTheFolderCannotBeRead) {
    std::vector<FolderProblem> problems;
    EXPECT_FALSE(CheckTableFolder((folder / "nowhere").string(), problems));
}

// The real tool, run as a game master would run it: `arguments` are words split at spaces.
// Only the test's own folder is looked in, and the installation's, which no test moves.
RunResult RunTool(const std::string& arguments, const std::string& stdinFile = "/dev/null") {
    // Because the words are split at spaces, an argument that contains one cannot be passed this
    // way. An empty string runs the tool with no arguments, which the usage test relies on.
    std::vector<std::string> command = {MI_TABLES_TOOL};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) command.push_back(word);
    // By default standard input is /dev/null, which ends at once, so a command that turns to its
    // input cannot wait for a keyboard.
    return RunCommand(command, "", "",
                      {{"MAGICITEMS_TABLES", ""},
                       {"XDG_DATA_HOME", (fs::current_path() / "no-data-home").string()},
                       {"XDG_DATA_DIRS", (fs::current_path() / "no-data-dirs").string()},
                       {"LC_ALL", "C.UTF-8"},
                       {"TERM", "dumb"}},
                      stdinFile);
}

// These tests start the built tool as a process of its own and judge it by its status, its two
// output streams and the files it leaves, so the fake platform is not needed.
class TableToolTest : public TempFolderTest {};

TEST_F(TableToolTest, EncodeDecodeRoundTrip) {
    // The third line holds single bytes above 127 that do not form valid UTF-8, so the first
    // encode and decode runs need --cp437, under which each byte is one character.
    const std::string readable =
        "Sword of sharpness\nRing of three wishes\n" + AllStorableCharacters() + "\n";
    WriteFile("items.txt", readable);
    RunResult encode = RunTool("encode --cp437 -o table4.dat items.txt");
    ASSERT_EQ(encode.status, 0) << encode.err;
    EXPECT_EQ(encode.out, "");
    std::string stored;
    std::vector<TableProblem> problems;
    // The library's result serves as the reference for the tool, both for the file written with -o
    // and for the piped output.
    ASSERT_TRUE(EncodeTableLines(readable, stored, problems));
    EXPECT_EQ(ReadFile("table4.dat"), stored);

    // With no FILE the tool reads standard input, and with no -o it writes to standard output.
    RunResult piped = RunTool("encode --cp437", "items.txt");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, stored);

    RunResult decode = RunTool("decode --cp437 table4.dat");
    EXPECT_EQ(decode.status, 0) << decode.err;
    EXPECT_EQ(decode.out, readable);

    // As UTF-8 each character is its glyph, and encode takes the glyphs back.
    RunResult asUtf8 = RunTool("decode table4.dat");
    EXPECT_EQ(asUtf8.status, 0) << asUtf8.err;
    // The expected text is converted line by line, because the line feed is kept as a line end and
    // not turned into a glyph.
    std::string glyphs;
    for (const std::string& line : SplitLines(readable)) {
        AppendCp437AsUtf8(glyphs, line);
        glyphs += "\n";
    }
    EXPECT_EQ(asUtf8.out, glyphs);
    WriteFile("glyphs.txt", asUtf8.out);
    RunResult again = RunTool("encode -o again.dat glyphs.txt");
    EXPECT_EQ(again.status, 0) << again.err;
    // Equal bytes also show that no two storable characters share a glyph, since encode could not
    // tell such a pair apart.
    EXPECT_EQ(ReadFile("again.dat"), stored);
}

TEST_F(TableToolTest, RefusedEncodeWritesNothing) {
    WriteFile("bad.txt", "fine\n" + std::string(256, 'x') + "\nfine\n\xA2\n");
    RunResult run = RunTool("encode -o table4.dat bad.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists("table4.dat"));
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("bad.txt:2: error: line is 256 characters"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("bad.txt:4: error:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;

    // A table that already exists has to survive a refusal, so the output may not be emptied
    // before the whole text has been accepted.
    WriteFile("table4.dat", "keep me");
    EXPECT_EQ(RunTool("encode -o table4.dat bad.txt").status, 1);
    EXPECT_EQ(ReadFile("table4.dat"), "keep me");
}

TEST_F(TableToolTest, EncodeNamesTheLineAndColumnOfACharacterCodePage437HasNot) {
    WriteFile("bows.txt", "Arc elfique\nŁuk \xC5\x82ucznika\nArbalète € deux\n");
    RunResult run = RunTool("encode -o table5.dat bows.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists("table5.dat"));
    EXPECT_NE(run.err.find("bows.txt:2: error: \"Ł\" (U+0141) at column 1 (1 more in this line) has no "
                           "code page 437 form"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("bows.txt:3: error: \"€\" (U+20AC) at column 10 has no"), std::string::npos)
        << run.err;
    // As code page 437 the same bytes are characters of their own, and stored.
    EXPECT_EQ(RunTool("encode --cp437 -o table5.dat bows.txt").status, 0);
}

TEST_F(TableToolTest, CheckReportsAndSetsItsStatus) {
    RunResult good = RunTool(std::string("check --only ") + MI_BUILT_TABLES_DIR);
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    // The whole output is compared: a folder without findings gives the summary line and nothing
    // else.
    EXPECT_EQ(good.out,
              std::string("36 tables checked in ") + MI_BUILT_TABLES_DIR + ": no problems\n");

    MakeBrokenFolder(folder / "broken");
    RunResult bad = RunTool("check --only broken");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("table7.dat: error: file is missing\n"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("table3.dat:2: warning: line is 60"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("36 tables checked in broken: 5 errors, 2 warnings\n"),
              std::string::npos)
        << bad.out;

    // Warnings alone do not fail the check.
    fs::create_directory("wide");
    for (int tableNumber : AllTableNumbers()) {
        // 70 characters are too many for both widths, 52 and 49, so each table gives one warning
        // whichever limit it has: 36 in all.
        WriteFile(fs::path("wide") / StoredTableName(tableNumber),
                  TableOf(With(Twenty(), 1, std::string(70, 'w'))));
    }
    RunResult wide = RunTool("check --only wide");
    EXPECT_EQ(wide.status, 0) << wide.out;
    EXPECT_NE(wide.out.find("0 errors, 36 warnings"), std::string::npos) << wide.out;
}

TEST_F(TableToolTest, UsageErrorsEndWithStatus2AndWriteNothing) {
    // The list runs from no command and an unknown one to missing or surplus file names, an -o
    // without its value, and unknown options.
    const char* const mistakes[] = {
        "",          "frobnicate", "decode",           "decode a b",
        "check a b", "encode -o",  "encode -x in.txt", "encode a.txt b.txt",
        "check --only", "decode --bogus t.dat", "check --only a b"};
    for (const char* arguments : mistakes) {
        RunResult run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("magicitems-tables --help"), std::string::npos) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
    // The folder starts out empty and nothing else is written to it, so a single entry would show
    // that one of the mistakes left a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);

    RunResult help = RunTool("--help");
    EXPECT_EQ(help.status, 0);
    // With position 0 rfind can match at the very start alone, which makes this a test of the
    // prefix.
    EXPECT_EQ(help.out.rfind("usage: magicitems-tables decode [--cp437] [--force] FILE\n", 0), 0u)
        << help.out;
    // A file that is not there is a failure of the work and not of the usage, hence 1 and not 2.
    EXPECT_EQ(RunTool("decode missing.dat").status, 1);
}

// A table named without a folder, by its file name or its number, is the one the program
// would read, found along the search from any folder, in either form; the tool says which
// file it was, on standard error. A name that is no table's is a file's, as before.
TEST_F(TableToolTest, DecodeFindsATableNamedWithoutAFolderAsTheProgramDoes) {
    // The tool is started in campaign, which stays empty, so a table it finds cannot come from the
    // current folder. Table 7 is put into mine as text and in capitals, to try the lookup by form
    // and by case together.
    fs::create_directories("campaign");
    fs::create_directories("mine");
    WriteFile("mine/TABLE7.TXT", "Ring of my own\n");
    auto environment = [&](const std::string& tables) {
        return std::vector<std::pair<std::string, std::string>>{
            {"MAGICITEMS_TABLES", tables},
            {"XDG_DATA_HOME", (folder / "no-data-home").string()},
            {"XDG_DATA_DIRS", (folder / "no-data-dirs").string()},
            {"LC_ALL", "C.UTF-8"},
            {"TERM", "dumb"}};
    };
    std::string mine = (folder / "mine").string();
    std::string built = MI_BUILT_TABLES_DIR;
    // A path with a folder is opened as given, without a search, so this output can serve as the
    // reference for table 8.
    RunResult table8 = RunCommand({MI_TABLES_TOOL, "decode", built + "/table8.dat"});
    ASSERT_EQ(table8.status, 0) << table8.err;
    struct Case {
        const char* name;
        std::string out;
        std::string decoded;
    };
    // mine stands before the built folder in the search, so table 7 comes from mine though the
    // built folder has one as well, and table 8 falls through to the built one. Even a request for
    // table7.dat is answered by the text file.
    const Case cases[] = {
        {"7", "Ring of my own\n", mine + "/TABLE7.TXT"},
        {"table7.dat", "Ring of my own\n", mine + "/TABLE7.TXT"},
        {"Table8.DAT", table8.out, built + "/table8.dat"},
        {"8", table8.out, built + "/table8.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = RunCommand({MI_TABLES_TOOL, "decode", c.name}, (folder / "campaign").string(), "",
                                   environment(mine + ":" + built));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // Standard error is compared as a whole: it names the file chosen and holds no other
        // message.
        EXPECT_EQ(run.err, "magicitems-tables: decoded " + c.decoded + "\n");
    }
    // Named nowhere: the folders looked in are said (a tool with no tables beside it).
    RunResult nowhere = RunCommand({MI_LONE_TABLE_TOOL, "decode", "27"}, (folder / "campaign").string(), "",
                                   environment(mine));
    // The two misses are worded differently: a number is reported as something that cannot be
    // opened, while a table's file name brings the list of folders in search order, first mine and
    // then the current folder.
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("cannot open 27"), std::string::npos) << nowhere.err;
    RunResult missing = RunCommand({MI_LONE_TABLE_TOOL, "decode", "table9.dat"}, (folder / "campaign").string(), "",
                                   environment(mine));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("magicitems-tables: table9.dat is in none of the table folders: " + mine +
                                    ", the current folder, ", 0), 0u) << missing.err;
    EXPECT_EQ(missing.out, "");
}

}  // namespace
