// What a careless or a hostile game master can put where the programs read and write:
// a catalogue that is a folder, a device, a FIFO, too large, not UTF-8 or full of
// escape sequences; a log that is a FIFO, a device or a link; table lines that a
// spreadsheet would run. Each fixture folder is made by its case; each run must end
// with its status and say why, and nothing the files hold may reach the terminal raw.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tablefile/shown_text.h"
#include "tests/batch/readers.h"
#include "tests/batch/run_program.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Selects the binary and, in RunIn, where the case's folder goes on the command line.
enum Program { Magicitems, Tool };

// One run over the case's folder: the program's own arguments (the folder is given as
// --tables to magicitems and as the last argument to the tool), the status it must end
// with and a piece of what it must say on standard error or, for check, standard output.
struct Step {
    Program program;
    std::vector<std::string> arguments;
    int status;
    // Looked for as a piece of the text, so it may be the start of a longer message; an empty
    // string matches anything.
    std::string said;
    // Standard output is a file format (an export, JSON Lines): valid UTF-8 without control
    // characters, but a direction mark in a name is the name's own and kept.
    bool data = false;
};

// The runs of one case share the folder that make prepared and are done in order, so a file left
// by one run is there for the next.
struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;  // puts the catalogue (or the log) in place
    std::vector<Step> runs;
};

// A run that waits on a FIFO or reads a device for ever ends here instead, and fails.
constexpr const char* Patience = "60";

RunResult RunIn(const fs::path& folder, const Step& run) {
    std::string empty = NewFolder();
    // KILL cannot be caught or ignored, so even a program stuck in a loop of reads goes. A killed
    // run ends with none of the statuses 0, 1 and 2 that the steps expect, so it shows up as a
    // wrong status and does not hang the tests.
    std::vector<std::string> command = {ProgramOnPath("timeout"), "-s", "KILL", Patience};
    if (run.program == Magicitems) {
        command.insert(command.end(), {MAGICITEMS_BINARY, "--tables", folder.string()});
        command.insert(command.end(), run.arguments.begin(), run.arguments.end());
    } else {
        command.push_back(MI_TABLES_TOOL);
        command.insert(command.end(), run.arguments.begin(), run.arguments.end());
        command.push_back(folder.string());
    }
    auto environment = NoOtherTables(empty);
    environment.push_back({"TERM", "dumb"});
    environment.push_back({"LC_ALL", "C.UTF-8"});
    RunResult result = RunCommand(command, empty, "", environment);
    RemoveFolder(empty);
    return result;
}

// What a terminal would obey or turn around: a control byte other than a line end or a
// tab, a C1 control, a bidirectional control, or bytes that are not UTF-8 at all.
std::string RawControlIn(const std::string& text, bool data = false) {
    // Comes first because the search for marks below compares byte sequences, which means
    // something only in valid UTF-8. Returns a description of the first thing found, or an empty
    // string if there is none, so that a failed EXPECT_EQ prints the reason.
    if (FirstLineNotUtf8(text) != 0) return "bytes that are not UTF-8 on line " + std::to_string(FirstLineNotUtf8(text));
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would all count as below 0x20;
        // without the cast every accented letter would be reported as a control byte.
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) return "control byte " + std::to_string(byte);
    }
    // Data is let off only the marks below. Control bytes and broken UTF-8 have been refused by
    // now for both kinds of output.
    if (data) return "";
    // U+202A to U+202E and U+2066 to U+2069, which change the direction of text, and U+009B, the
    // one-character form of ESC [. The last is two bytes in UTF-8, both above 0x7F, so the loop
    // over single bytes cannot see it.
    for (const char* mark : {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
                             "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9", "\xC2\x9B"}) {
        if (text.find(mark) != std::string::npos) return "a raw direction mark or C1 control";
    }
    return "";
}

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A fresh folder for each case, so that what one case puts in place of the catalogue
        // cannot reach the next.
        fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-hostile");
        c.make(folder);
        for (const Step& run : c.runs) {
            RunResult result = RunIn(folder, run);
            std::string words = (run.program == Magicitems ? "magicitems " : "magicitems-tables ");
            for (const std::string& argument : run.arguments) words += argument + " ";
            // Only the start of the output is quoted, because an export of all the tables would
            // bury the message.
            std::string where = c.what + ": " + words + "\n" + result.err + result.out.substr(0, 2000);
            EXPECT_EQ(result.status, run.status) << where;
            // Both streams are searched together, since check reports its findings on standard
            // output and the other commands complain on standard error.
            EXPECT_NE((result.err + result.out).find(run.said), std::string::npos) << where;
            // Standard error is judged as terminal text even when the step's output is data; the
            // data flag loosens only the check of standard output.
            EXPECT_EQ(RawControlIn(result.err), "") << where;
            EXPECT_EQ(RawControlIn(result.out, run.data), "") << where;
        }
        RemoveFolder(folder);
    }
}

void Catalogue(const fs::path& folder, const std::string& text) { WriteFile(folder / "catalogue.tsv", text); }

// Every command that reads the catalogue, each of which must stop at one it cannot read.
std::vector<Step> EveryReader(const std::string& said, const std::string& checkSaid) {
    // The check command words its findings as "file:line: error:", so it gets an expected text of
    // its own. The status is 1 throughout: the command line is right, and it is the catalogue that
    // fails.
    return {
        {Magicitems, {"items", "1", "--kind", "ring"}, 1, said},
        {Magicitems, {"--format", "json", "items", "1"}, 1, said},
        {Magicitems, {"--log", "session.jsonl"}, 1, said},  // the full screen with a log
        {Tool, {"kinds"}, 1, said},
        {Tool, {"list"}, 1, said},
        {Tool, {"export", "--format", "markdown"}, 1, said},
        {Tool, {"export", "--format", "csv"}, 1, said},
        {Tool, {"check"}, 1, checkSaid},
        {Tool, {"check", "--only"}, 1, checkSaid},
    };
}

TEST(HostileCatalogue, OneThatCannotBeReadIsNamedWithWhyAndStopsTheRun) {
    std::string big = "# " + std::string(200, 'x') + "\n";
    // The limit is 3 + 20 x 767 = 15343 bytes, the number the message must give. Each line added
    // has 203 bytes, so the loop stops after 76 of them at 15428, just past the limit. They are
    // comment lines, leaving the size as the thing to complain of.
    std::string tooLarge;
    while (tooLarge.size() <= 3 + 20 * (255 * 3 + 2)) tooLarge += big;
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "catalogue.tsv"); },
         EveryReader("catalogue.tsv: it is a folder, not a plain file",
                     "catalogue.tsv: error: it is a folder, not a plain file")},
        {"a link to the process's memory",
         [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f / "catalogue.tsv"); },
         EveryReader("catalogue.tsv: cannot be read: ", "catalogue.tsv: error: cannot be read: ")},
        {"a link to an endless device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "catalogue.tsv"); },
         EveryReader("catalogue.tsv: it is a character device, not a plain file",
                     "catalogue.tsv: error: it is a character device")},
        {"a FIFO with no writer",
         [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "catalogue.tsv").c_str(), 0600), 0); },
         EveryReader("catalogue.tsv: it is a FIFO, not a plain file", "catalogue.tsv: error: it is a FIFO")},
        {"larger than a table file", [&](const fs::path& f) { Catalogue(f, tooLarge); },
         EveryReader("catalogue.tsv: it is larger than any table file the program can use (more than 15343 bytes)",
                     "catalogue.tsv: error: it is larger than any table file")},
        {"bytes that are not UTF-8 in a name",
         [](const fs::path& f) { Catalogue(f, "6\tarmour\tArmour\n# fine\n7\tring\tRings \xFF\xFE\n"); },
         EveryReader("catalogue.tsv: line 3: bytes that are not UTF-8", "catalogue.tsv:3: error: bytes that are not UTF-8")},
        {"an escape sequence in a kind",
         [](const fs::path& f) { Catalogue(f, "6\tarm\x1B]0;owned\x07our\tArmour\n"); },
         EveryReader("line 1: the kind 'arm\\x1B]0;owned\\x07our' is not one word",
                     "catalogue.tsv:1: error: the kind 'arm\\x1B]0;owned\\x07our' is not one word")},
    };
    RunCases(cases);
}

TEST(HostileCatalogue, ItsTextReachesTerminalsMessagesAndExportsEscapedAndAsUtf8) {
    // The literal is split before "deliver" because a hex escape takes every hex digit that
    // follows: \xAE would swallow the d and the e. It ends in U+0085, a C1 control in two bytes.
    const std::string name = "Rings \x1B]0;owned\x07\x1B[2J \xE2\x80\xAE" "deliver\xC2\x85";
    const std::vector<Case> cases = {
        {"escape sequences and a direction mark in a name",
         [&](const fs::path& f) { Catalogue(f, "6\tarmour\tArmour\n7\tring\t" + name + "\n"); },
         {
             {Tool, {"list"}, 0, "Rings \\x1B]0;owned\\x07\\x1B[2J <U+202E>deliver\\u0085"},
             {Tool, {"kinds"}, 0, "ring\n"},
             {Tool, {"export", "--format", "markdown"}, 0, "Rings \xEF\xBF\xBD\\]0;owned", true},
             {Tool, {"export", "--format", "csv"}, 0, "7,ring,Rings \xEF\xBF\xBD]0;owned", true},
             {Tool, {"export", "--format", "foundry"}, 0, "\\u001b]0;owned", true},
             {Magicitems, {"--seed", "7", "--format", "markdown", "items", "3", "--kind", "ring"}, 0, "1. ", true},
             {Magicitems, {"--seed", "7", "--format", "json", "items", "3", "--kind", "ring"}, 0, "\\u001b", true},
             {Magicitems, {"items", "1", "--kind", "ri\x1B[2Jng\xE2\x80\xAE"}, 2,
              "--kind 'ri\\x1B[2Jng<U+202E>': the kinds are armour, ring"},
             {Tool, {"odds", "--kind", "ri\x1B[2Jng"}, 2, "no kind 'ri\\x1B[2Jng'"},
             {Tool, {"check"}, 0, "no problems"},
         }},
        {"a byte order mark, as an editor on Windows writes it",
         [](const fs::path& f) { Catalogue(f, "\xEF\xBB\xBF" "7\tring\tRings\r\n6\tarmour\tArmour\r\n"); },
         {
             {Tool, {"kinds"}, 0, "ring\narmour\n"},
             {Magicitems, {"--seed", "7", "--format", "json", "items", "2", "--kind", "ring"}, 0,
              "\"kind\":\"ring\",\"table_name\":\"Rings\"", true},
             {Tool, {"check", "--only"}, 0, "no problems"},
         }},
        {"a readable table with a direction mark and a control character",
         [](const fs::path& f) {
             // The stored table 7 goes, so that the readable table7.txt is the one used.
             fs::remove(f / "table7.dat");
             std::string lines;
             for (int i = 1; i <= 20; ++i) lines += "Ring " + std::to_string(i) + (i == 3 ? " \xE2\x80\xAE" "evil" : "") + "\n";
             WriteFile(f / "table7.txt", lines);
         },
         {{Tool, {"check"}, 0, "table7.txt:3: warning: the direction mark U+202E, which code page 437 has not,"}}},
    };
    RunCases(cases);

    // encode takes a file, not a folder.
    fs::path folder = MakeTempFolder("mi-hostile-encode");
    WriteFile(folder / "bidi.txt", "A line \xE2\x81\xA6turned\n");
    RunResult encoded = RunCommand({MI_TABLES_TOOL, "encode", "-o", (folder / "out.dat").string(),
                                    (folder / "bidi.txt").string()});
    // What is only a warning with status 0 for check is a failure here: encode has to write the
    // line into a table file and stops at a mark it cannot store.
    EXPECT_EQ(encoded.status, 1) << encoded.err;
    EXPECT_NE(encoded.err.find("the direction mark U+2066"), std::string::npos) << encoded.err;
    EXPECT_EQ(RawControlIn(encoded.err), "") << encoded.err;
    RemoveFolder(folder);
}

TEST(HostileLog, OneThatIsNoPlainFileIsRefusedBeforeAnythingIsRolled) {
    // Every refusal must name the option as well as the reason, so this is looked for in addition
    // to each step's own text.
    const std::string said = "--log ";
    // LOG stands for a path that is not known until the case's folder exists; the loop below fills
    // it in. Opening a FIFO for writing normally waits for a reader, so a program that opened the
    // log before looking at it would sit there until the time limit in RunIn.
    const std::vector<Case> cases = {
        {"a FIFO with no reader", [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "log").c_str(), 0600), 0); },
         {
             {Magicitems, {"--seed", "1", "--log", "LOG", "items", "3"}, 2, "log: it is a FIFO, not a plain file"},
             {Magicitems, {"--seed", "1", "--log", "LOG", "items", "2000"}, 2, "it is a FIFO"},
             {Magicitems, {"--log", "LOG"}, 2, "it is a FIFO"},  // the full screen
         }},
        {"a symbolic link to a plain file",
         [](const fs::path& f) {
             WriteFile(f / "elsewhere", "");
             fs::create_symlink(f / "elsewhere", f / "log");
         },
         {{Magicitems, {"--seed", "1", "--log", "LOG", "items", "3"}, 2,
           "log: it is a symbolic link, which is not followed"}}},
        {"a symbolic link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f / "log"); },
         {{Magicitems, {"--log", "LOG", "items", "3"}, 2, "it is a symbolic link"}}},
        {"a device", [](const fs::path&) {},
         {{Magicitems, {"--log", "/dev/null", "items", "3"}, 2, "--log /dev/null: it is a device, not a plain file"}}},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "log"); },
         {{Magicitems, {"--log", "LOG", "weapons", "1"}, 2, "log: it is a folder, not a plain file"}}},
    };
    // Does not go through RunCases, because the arguments need the path filled in and because
    // standard output must be empty, which is a stricter demand than a piece of text being
    // present.
    for (const Case& c : cases) {
        fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-hostile-log");
        c.make(folder);
        // A copy of the step, since the cases are const and the arguments are rewritten.
        for (Step run : c.runs) {
            for (std::string& argument : run.arguments) {
                if (argument == "LOG") argument = (folder / "log").string();
            }
            RunResult result = RunIn(folder, run);
            EXPECT_EQ(result.status, run.status) << c.what << "\n" << result.err;
            EXPECT_EQ(result.out, "") << c.what << ": nothing is rolled";
            EXPECT_NE(result.err.find(said), std::string::npos) << c.what << "\n" << result.err;
            EXPECT_NE(result.err.find(run.said), std::string::npos) << c.what << "\n" << result.err;
        }
        // Only the case of a link to a plain file makes this one. It started empty, so any byte in
        // it would have been written through the link.
        if (fs::exists(folder / "elsewhere")) {
            EXPECT_EQ(ReadFile(folder / "elsewhere"), "") << "the link is not followed";
        }
        RemoveFolder(folder);
    }
}

TEST(HostileOptions, ASecondTableIsAUsageMistake) {
    fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-hostile-table");
    // The option is tried after the command and before it, and with two different tables as well
    // as the same one twice: repeating the same number is a mistake too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"items", "3", "--table", "6", "--table", "7"},
          std::vector<std::string>{"--table", "7", "--table", "7", "items", "3"}}) {
        // RunIn reads only the program and the arguments of a step; the status and the text given
        // here are not compared there, so the checks follow below.
        RunResult result = RunIn(folder, {Magicitems, arguments, 2, ""});
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--table is given once; for several tables use --kind"), std::string::npos)
            << result.err;
    }
    RemoveFolder(folder);
}

// Table lines and catalogue names that a spreadsheet would run as formulas.
TEST(HostileExports, CsvCellsThatLookLikeFormulasStayText) {
    // One line for each opening character =, + , - and @, with one more = that holds an
    // apostrophe, a bar and a space. The first also holds commas and quotes, so CSV quoting and
    // the guard have to work together.
    const std::vector<std::string> formulas = {"=HYPERLINK(\"http://example.invalid\",\"click\")", "+1+1", "-2+3",
                                               "@SUM(A1:A2)", "=cmd|' /C calc'!A0"};
    fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-hostile-csv");
    fs::remove(folder / "table7.dat");
    std::string lines;
    for (int i = 1; i <= 20; ++i) lines += (i <= 5 ? formulas[static_cast<std::size_t>(i - 1)] : "Ring -" + std::to_string(i)) + "\n";
    WriteFile(folder / "table7.txt", lines);
    // The second tab after "ring" belongs to the name, which therefore begins with a tab, another
    // character that needs the guard. Table 6 has a formula for a name, and table 8 a plain one to
    // show that nothing is added without need.
    Catalogue(folder, "7\tring\t\tTabbed name\n6\tarmour\t=1+2\n8\tring\tPlain\n");

    RunResult exported = RunIn(folder, {Tool, {"export", "--format", "csv"}, 0, ""});
    ASSERT_EQ(exported.status, 0) << exported.err;
    CsvRows rows = ReadCsv(exported.out);
    ASSERT_GT(rows.size(), 1u);
    ASSERT_EQ(rows[0], (std::vector<std::string>{"table", "kind", "name", "low", "high", "text", "chance"}));
    // Counts the formula rows met, so that the test cannot pass by table 7 being absent or short.
    int seen = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(row.size(), 7u);
        // The number columns are numbers, untouched.
        for (std::size_t column : {0u, 3u, 4u, 6u}) {
            // Table, low, high and chance. Allowing digits and a point alone also rules out an
            // apostrophe, which would turn a number into text for the spreadsheet.
            EXPECT_TRUE(!row[column].empty() && row[column].find_first_not_of("0123456789.") == std::string::npos)
                << row[column];
        }
        if (row[0] == "6") {
            EXPECT_EQ(row[2], "'=1+2");
        } else if (row[0] == "8") {
            EXPECT_EQ(row[2], "Plain");
        }
        if (row[0] != "7") continue;
        EXPECT_EQ(row[2], "'\tTabbed name");
        int low = std::stoi(row[3]);
        if (low <= 5) {
            // The reader has already undone the CSV quoting, so the one difference left from the
            // line in the table is the apostrophe in front.
            EXPECT_EQ(row[5], "'" + formulas[static_cast<std::size_t>(low - 1)]);
            ++seen;
        } else {
            EXPECT_EQ(row[5].rfind("Ring -", 0), 0u) << "a minus inside the cell is no formula: " << row[5];
        }
    }
    EXPECT_EQ(seen, 5);

    RunResult odds = RunIn(folder, {Tool, {"odds", "--format", "csv"}, 0, ""});
    ASSERT_EQ(odds.status, 0) << odds.err;
    seen = 0;
    // The header is among these rows. It has to have eight columns as well, and the test for "7"
    // passes over it before its cells are read as numbers.
    for (const std::vector<std::string>& row : ReadCsv(odds.out)) {
        ASSERT_EQ(row.size(), 8u);
        if (row[0] != "7") continue;
        int line = std::stoi(row[3]);
        if (line <= 5) {
            EXPECT_EQ(row[4], "'" + formulas[static_cast<std::size_t>(line - 1)]);
            ++seen;
        }
        // The fraction keeps its form, digits and a slash, with no guard put before it.
        EXPECT_EQ(row[6].find_first_not_of("0123456789/"), std::string::npos) << row[6];
    }
    EXPECT_EQ(seen, 5);
    RemoveFolder(folder);
}

// The two functions serve different readers: ShownText makes hidden characters visible as ASCII
// escapes for a terminal, and CleanUtf8 makes text valid for a file format, keeping tabs and
// direction marks but replacing controls.
TEST(ShownText, EscapesWhatATerminalObeysAndCleanUtf8ReplacesWhatIsNotText) {
    struct Case {
        std::string in, shown, clean;
    };
    // Bad bytes are handled one at a time: a euro sign cut after two of its three bytes gives two
    // escapes or two U+FFFD, not one. A lead byte followed by an ordinary character loses only
    // itself, so the bracket in the last case survives.
    const Case cases[] = {
        {"plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9"},
        {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F", "\xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\tb", "a\\x09b", "a\tb"},
        {"\xC2\x9B" "31m", "\\u009B31m", "\xEF\xBF\xBD" "31m"},                   // C1 CSI
        {"x\xE2\x80\xAEy\xE2\x81\xA9", "x<U+202E>y<U+2069>", "x\xE2\x80\xAEy\xE2\x81\xA9"},
        {"end \xFF\xFE", "end \\xFF\\xFE", "end \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF/", "\\xC0\\xAF/", "\xEF\xBF\xBD\xEF\xBF\xBD/"},               // an overlong '/'
        {"\xE2\x82\xAC\xE2\x82", "\xE2\x82\xAC\\xE2\\x82", "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
        {"\xE2(x", "\\xE2(x", "\xEF\xBF\xBD(x"},                                  // broken off, the next byte kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownText(c.in), c.shown) << c.in;
        EXPECT_EQ(CleanUtf8(c.in), c.clean) << c.in;
        // Whatever goes in, the cleaned text has to be valid UTF-8; 0 means no bad line was found.
        EXPECT_EQ(FirstLineNotUtf8(CleanUtf8(c.in)), 0u) << c.in;
    }
    // Lines are counted from 1, which leaves 0 free to mean that all is well.
    EXPECT_EQ(FirstLineNotUtf8("ok\nok\n\xFF\n"), 3u);
    EXPECT_EQ(FirstLineNotUtf8("ok\n"), 0u);
    for (const char* formula : {"=1", "+1", "-1", "@A", "\tx", "\rx"}) EXPECT_EQ(FormulaGuarded(formula), std::string("'") + formula);
    // Only the first character decides. An operator further in, an apostrophe or a space in front,
    // and the empty string are all returned unchanged.
    for (const char* text : {"", "1-2", "a=b", "'quoted", " =1"}) EXPECT_EQ(FormulaGuarded(text), text);
}

}  // namespace
