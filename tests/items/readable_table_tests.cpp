// Tables kept as readable UTF-8 text: what the program reads of one, which form of a table
// it picks, what encode refuses and what check says of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "items/item_tables.h"
#include "tablefile/cp437.h"
#include "tablefile/readable_table.h"
#include "platform/shared/table_search.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"

namespace {

namespace fs = std::filesystem;

// Only the test's folder is looked in.
class ReadableTableTest : public TempFolderTest {
protected:
    // Folders added by an earlier test would still be searched, so they are forgotten first. The
    // two XDG variables point to folders that do not exist instead of being unset, because the XDG
    // standard gives unset ones default folders, where tables of the machine could be found.
    void SetUp() override {
        TempFolderTest::SetUp();
        InstallFakePlatform();
        ForgetTablesFolders();
        environment.Set("MAGICITEMS_TABLES", std::nullopt);
        environment.Set("XDG_DATA_HOME", (folder / "no-data-home").string());
        environment.Set("XDG_DATA_DIRS", (folder / "no-data-dirs").string());
    }
    // A member, so that its scope covers the whole test; a local variable in SetUp would be gone
    // before the test body ran.
    EnvironmentScope environment;
};

// Expected texts in this file are UTF-8, so what the reader returns is converted before it is
// compared.
std::string Utf8Of(const std::string& cp437) {
    std::string out;
    AppendCp437AsUtf8(out, cp437);
    return out;
}

struct ReadCase {
    const char* what;
    // Raw bytes of the file, not necessarily valid UTF-8.
    std::string readable;
    std::vector<std::string> lines;  // what the program reads for lines 1 on, as UTF-8
};

// Each case is read twice: line by line through ReadItemLine, and as a whole through
// StoredFormOfReadable. The characters "ó" and "»" do exist in code page 437, as 0xA2 and 0xAF,
// but their stored bytes would be 0x0D and 0x1A, a line end and the end mark. In "bad \xE9 byte"
// only the one byte becomes a question mark; the space after it survives.
TEST_F(ReadableTableTest, TheProgramReadsATxtTableAsItsStoredForm) {
    const std::string longLine(300, 'L');
    // clang-format off
    const std::vector<ReadCase> cases = {
        {"accents", "Épée de feu\nCoin d'or\n", {"Épée de feu", "Coin d'or"}},
        {"CR LF ends and no end on the last", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"a byte order mark is skipped", "\xEF\xBB\xBFSword\nShield\n", {"Sword", "Shield"}},
        {"no code page 437 form", "Łuk\nSmile 😀 now\n", {"?uk", "Smile ? now"}},
        {"bytes that are not UTF-8", "bad \xE9 byte\n\xC3\n", {"bad ? byte", "?"}},
        {"characters no stored line holds", "a\tb\nó and »\n", {"a?b", "? and ?"}},
        {"a lone carriage return", "a\rb\n", {"a?b"}},
        {"only the first 255 characters", longLine + "\nnext\n", {std::string(255, 'L'), "next"}},
        {"a short table repeats its last line", "only\n", {"only", "only", "only"}},
    };
    // clang-format on
    for (const ReadCase& c : cases) {
        // Written as .txt and asked for as .dat: callers keep using the stored name.
        WriteFile("table14.txt", c.readable);
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            std::string read(TextView(ReadItemLine("table14.dat", static_cast<int>(k + 1))));
            EXPECT_EQ(Utf8Of(read), c.lines[k]) << c.what << ", line " << k + 1;
        }
        // The same bytes as the whole-file form the tool checks and the odds read.
        std::string stored = StoredFormOfReadable(c.readable);
        std::vector<std::string> decoded = DecodeTableFile(stored);
        // The last case expects three lines from a table of one, so the loop also ends where the
        // decoded lines do.
        for (std::size_t k = 0; k < c.lines.size() && k < decoded.size(); ++k) {
            // The cut is made here because the decoded line may be longer than what ReadItemLine
            // returns.
            std::string line = decoded[k].substr(0, 255);
            EXPECT_EQ(Utf8Of(line), c.lines[k]) << c.what << ", whole-file line " << k + 1;
        }
    }
}

TEST_F(ReadableTableTest, LinesPastTwentyAndBytesPastALineDoNotMatter) {
    std::string readable;
    for (int k = 1; k <= 25; ++k) {
        readable += (k == 3 ? std::string(5000, 'x') + "\xC3\xA9" : "Line " + std::to_string(k)) + "\n";
    }
    WriteFile("Table30.TXT", readable);
    EXPECT_EQ(TextView(ReadItemLine("Table30.dat", 3)), std::string(255, 'x'));
    // Shows that the rest of the long line was skipped up to its end and not taken for further
    // lines.
    EXPECT_EQ(TextView(ReadItemLine("Table30.dat", 4)), "Line 4");
    EXPECT_EQ(TextView(ReadItemLine("Table30.dat", 20)), "Line 20");
}

TEST_F(ReadableTableTest, InAFolderWithBothTheReadableFormWinsButAnEarlierFolderStillDoes) {
    WriteTableFile("table7.dat", {"Stored ring"});
    WriteFile("TABLE7.Txt", "Readable ring\n");
    EXPECT_EQ(TextView(ReadItemLine("table7.dat", 1)), "Readable ring");
    // The path carries the name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(fs::path(FindTableFile("table7.dat")).filename(), "TABLE7.Txt");

    // A table file in a folder before it is read, whatever a later folder holds.
    fs::create_directory("first");
    WriteTableFile("first/table7.dat", {"Ring of the first folder"});
    // The added folder is searched before the test's own. It holds only a stored table, yet wins
    // over the readable one: the order of folders counts before the form.
    AddTablesFolder("first");
    EXPECT_EQ(TextView(ReadItemLine("table7.dat", 1)), "Ring of the first folder");
    ForgetTablesFolders();
}

struct EncodeCase {
    const char* what;
    std::string readable;
    int line;          // of the first refusal; 0 when it is stored
    const char* says;  // in that refusal
};

// Columns count characters, not bytes: in "ééé€" the last one is at column 4, though six bytes
// precede it. In "Łódź" the first letter is named and "ź" is the one more; "ó" has a code page 437
// form and is refused for another reason. The literal "Ep\xE9" is split from "e" because e is a
// hex digit and would become part of the escape.
TEST_F(ReadableTableTest, EncodeTakesUtf8AndRefusesWhatCodePage437HasNot) {
    // clang-format off
    const std::vector<EncodeCase> cases = {
        {"accents", "Épée\nNaïve ½ ring\n", 0, ""},
        {"no code page 437 form", "ok\nŁódź\n", 2, "\"Ł\" (U+0141) at column 1 (1 more in this line) has no code page 437 form"},
        {"beyond the plane", "a\nb\nGem 😀\n", 3, "(U+1F600) at column 5 has no"},
        {"not UTF-8", "Epee\nEp\xE9" "e\n", 2, "bytes that are not UTF-8 at column 3"},
        {"in code page 437 but not storable", "ó\n", 1, "carriage return"},
        {"a glyph of a control code", "☺\n", 1, "control character 0x01 at column 1"},
        {"column counts characters", "ééé€\n", 1, "at column 4"},
    };
    // clang-format on
    for (const EncodeCase& c : cases) {
        std::string stored;
        std::vector<TableProblem> problems;
        bool encoded = EncodeUtf8TableLines(c.readable, stored, problems);
        EXPECT_EQ(encoded, c.line == 0) << c.what;
        if (c.line == 0) {
            // Where nothing is refused, encode and the program's own reading of the text must
            // agree byte for byte.
            EXPECT_EQ(stored, StoredFormOfReadable(c.readable)) << c.what;
            std::string back;
            // Decoded lines come without their ends, so the round trip works only for cases whose
            // text ends in a line feed.
            for (const std::string& line : DecodeTableFile(stored)) back += Utf8Of(line) + "\n";
            EXPECT_EQ(back, c.readable) << c.what;
            continue;
        }
        // A refusal anywhere leaves no partial output, even when earlier lines were fine.
        EXPECT_TRUE(stored.empty()) << c.what;
        // Asserted, since the checks below read the first element.
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_EQ(problems[0].line, c.line) << c.what;
        EXPECT_TRUE(problems[0].isError) << c.what;
        EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << c.what << ": " << problems[0].message;
    }
}

struct CheckCase {
    const char* what;
    std::string readable;
    std::vector<std::pair<int, bool>> found;  // line and whether an error
    const char* says;                         // in the first message
};

// Fills up to 20 lines so that a case shows only the fault in its own line and not a missing-lines
// error as well.
std::string TwentyReadable(int line, const std::string& text) {
    std::string readable;
    for (int k = 1; k <= 20; ++k) readable += (k == line ? text : "Potion of healing") + "\n";
    return readable;
}

// Replaced characters are warnings, because the program can still read the table; too few lines is
// an error. Several such characters in one line give one warning, which names the first and counts
// the rest: "Łuk and ł" gives column 1 and one more.
TEST_F(ReadableTableTest, CheckNamesEveryCharacterTheProgramReadsAsAQuestionMark) {
    // clang-format off
    const std::vector<CheckCase> cases = {
        {"clean", TwentyReadable(1, "Épée"), {}, ""},
        {"no code page 437 form", TwentyReadable(4, "Łuk and ł"), {{4, false}},
         "\"Ł\" (U+0141), which code page 437 has not, at column 1 (1 more in this line); the program reads \"?\" there"},
        {"not UTF-8", TwentyReadable(9, "Ep\xE9" "e"), {{9, false}}, "bytes that are not UTF-8 at column 3"},
        {"not storable", TwentyReadable(2, "Señor ó"), {{2, false}}, "\"ó\", which a table line cannot hold, at column 7"},
        {"a tab", TwentyReadable(3, "a\tb"), {{3, false}}, "control character 0x09 at column 2"},
        {"the stored form's own faults", TwentyReadable(5, std::string(60, 'w')), {{5, false}}, "60 characters"},
        {"too few lines", "Épée\n", {{0, true}}, "only 1 line"},
    };
    // clang-format on
    for (const CheckCase& c : cases) {
        std::vector<TableProblem> problems = CheckReadableBytes(c.readable, 7);
        std::vector<std::pair<int, bool>> found;
        for (const TableProblem& problem : problems) found.emplace_back(problem.line, problem.isError);
        // Compares the whole list, so an extra problem fails the case just as a missing one does.
        EXPECT_EQ(found, c.found) << c.what << (problems.empty() ? "" : ": " + problems[0].message);
        if (!problems.empty()) {
            EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << c.what << ": " << problems[0].message;
        }
    }
}

TEST_F(ReadableTableTest, CheckNamesLinesThatLookLikeUtf8StoredAsCodePage437) {
    std::vector<std::string> lines(20, "Ring");
    lines[5] = "Ep\xC3\xA9" "e";          // what the old encode made of "Epée"
    lines[8] = "\x90p\x82" "e \xC3x";     // code page 437 "Épée" and a lone lead byte
    std::vector<TableProblem> problems = CheckTableBytes(TableOf(lines), 7);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 6);
    // Only a warning, as the same bytes are also valid code page 437 text.
    EXPECT_FALSE(problems[0].isError);
    EXPECT_NE(problems[0].message.find("at column 3 the line looks like UTF-8 stored as code page 437 "
                                       "(\"├⌐\" for \"é\")"),
              std::string::npos)
        << problems[0].message;
}

TEST_F(ReadableTableTest, CheckOfAFolderSaysWhichFormItReads) {
    fs::create_directory("both");
    // The number is asserted because the test relies on a full set: a table not copied could add
    // problems of its own to the list compared below.
    ASSERT_EQ(CopyTableFiles(MI_BUILT_TABLES_DIR, "both"), 36);
    WriteFile("both/table9.txt", TwentyReadable(2, "Łuk"));
    std::vector<FolderProblem> problems;
    ASSERT_TRUE(CheckTableFolder("both", problems));
    std::vector<std::string> shown;
    for (const FolderProblem& found : problems) shown.push_back(FormatProblem(found.file, found.problem));
    // The full list is compared, so the other copied tables must give no problem at all. The
    // warning about the two forms concerns the file as a whole and therefore shows no line number.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "table9.txt: warning: table9.dat is in the same folder; the program reads "
                         "table9.txt, the readable form",
                         "table9.txt:2: warning: \"Ł\" (U+0141), which code page 437 has not, at "
                         "column 1; the program reads \"?\" there"}));
}

}  // namespace
