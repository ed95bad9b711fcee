// Reading one line of an item table: line ends, the 255-character cut, Ctrl-Z, names
// without regard to case, and the stop when a table cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "items/item_tables.h"
#include "platform/posix/files.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks ReadItemLine on tables written for each test: hand-made cases, random files compared with
// ReferenceLine, and a sweep of line lengths. LineOf turns the result into a std::string that can
// be compared and printed. For the failure tests, counting functions stand between the reader and
// the real file operations; they share the counters and the two Failing variables, which the
// fixture sets to zero before a test. When FailingOperation picks an operation, that one reports
// FailingError, and StopLocation reads the stop message back from the screen, so that failures can
// be told apart by the address in it.
std::string LineOf(const char* name, int lineNumber) {
    return std::string(TextView(ReadItemLine(name, lineNumber)));
}

// The reading rules applied byte by byte, as the file format states them, to hold the
// chunked reader against.
std::string ReferenceLine(const std::string& file, int lineNumber) {
    std::size_t i = 0;
    // Ctrl-Z is looked for in the stored bytes, before decoding, and counts as the end of the file
    // wherever it stands.
    auto atEnd = [&] { return i >= file.size() || file[i] == 26; };
    std::string raw;
    int counter = 1;
    for (;;) {
        raw.clear();
        while (!atEnd() && file[i] != 13) {
            // Bytes past 255 are dropped, but the position still moves on, so the next line starts
            // after the real line end.
            if (raw.size() < 255) raw += file[i];
            ++i;
        }
        // A line end is a carriage return with at most one line feed. In "\r\n\n" the second line
        // feed is the first byte of the next line.
        if (!atEnd()) {
            ++i;
            if (!atEnd() && file[i] == 10) ++i;
        }
        if (counter <= lineNumber) ++counter;
        if (counter > lineNumber || atEnd()) break;
    }
    // Decoding comes last, so a byte that only decodes to a carriage return or Ctrl-Z ends
    // nothing.
    return Unscrambled(raw);
}

class ItemTablesTest : public TempFolderTest {
protected:
    // The override replaces the base version, so the base must be called here for the folder to be
    // set up.
    void SetUp() override {
        TempFolderTest::SetUp();
        InstallFakePlatform();
    }
};

struct LineCase {
    const char* what;
    // The bytes as they lie on disk, so the text in them is scrambled and the line ends are not.
    std::string file;
    int lineNumber;
    std::string expected;
};

// Line ends are stored as they are, so a line feed that belongs to a line is decoded with the
// rest; hence lf in the expected texts. The cut counts such bytes too: 200 x, one line feed and 54
// y make 255. The last case needs explicit lengths because its strings contain zero bytes; there
// 0x6b decodes to 0x00 and 0xff to 0x94, both past the wrap.
TEST_F(ItemTablesTest, ReadsTheLineTheRulesOfTheFileFormatGive) {
    const std::string longLine(300, 'L');
    const std::string lf = Unscrambled("\n");  // what a stored line feed reads as
    // clang-format off
    const std::vector<LineCase> cases = {
        {"line 2 of 3", TableOf({"Alpha", "Beta", "Gamma"}), 2, "Beta"},
        {"line 1 of 3", TableOf({"Alpha", "Beta", "Gamma"}), 1, "Alpha"},
        {"past the end gives the last line", TableOf({"Alpha", "Beta", "Gamma"}), 20, "Gamma"},
        {"empty file, line 1", "", 1, ""},
        {"empty file, line 20", "", 20, ""},
        {"300 characters are cut at 255", TableOf({longLine, "Good"}), 1, longLine.substr(0, 255)},
        {"the line after a long line", TableOf({longLine, "Good"}), 2, "Good"},
        {"Ctrl-Z ends the line and the file", Scrambled("A") + "\r\n" + Scrambled("B") + "\x1a" +
                                                  TableOf({"C", "D"}), 2, "B"},
        {"nothing behind Ctrl-Z is reached", Scrambled("A") + "\r\n" + Scrambled("B") + "\x1a" +
                                                 TableOf({"C", "D"}), 4, "B"},
        {"Ctrl-Z right after a line end", TableOf({"A"}) + "\x1a" + TableOf({"B"}), 2, "A"},
        {"Ctrl-Z in the middle of the only line", Scrambled("AB") + "\x1a" + Scrambled("CD"), 1,
         "AB"},
        {"line feeds alone make one line", TableOf({"One", "Two", "Three"}, "\n"), 1,
         "One" + lf + "Two" + lf + "Three" + lf},
        {"line feeds alone, any line number", TableOf({"One", "Two", "Three"}, "\n"), 3,
         "One" + lf + "Two" + lf + "Three" + lf},
        {"line feeds alone, cut at 255",
         TableOf({std::string(200, 'x'), std::string(200, 'y')}, "\n"), 2,
         std::string(200, 'x') + lf + std::string(54, 'y')},
        {"no line end after the last line", Scrambled("A") + "\r\n" + Scrambled("B"), 2, "B"},
        {"no line end after the last line, past the end", Scrambled("A") + "\r\n" + Scrambled("B"),
         20, "B"},
        {"a final line end makes no empty line", TableOf({"A", "B"}), 3, "B"},
        {"an empty last line is a line", TableOf({"A", "B", ""}), 3, ""},
        {"a carriage return alone ends a line", TableOf({"A", "B", "C"}, "\r"), 2, "B"},
        {"only one line feed belongs to a line end", Scrambled("A") + "\r\n\n" + Scrambled("B"), 2,
         lf + "B"},
        {"CR CR LF is an empty line", Scrambled("A") + "\r\r\n" + Scrambled("B"), 2, ""},
        {"CR CR LF, the line after", Scrambled("A") + "\r\r\n" + Scrambled("B"), 3, "B"},
        {"line number 0 reads line 1", TableOf({"A", "B"}), 0, "A"},
        {"decoding wraps around 256", std::string("\x00\x6b\xff", 3) + "\r\n", 1,
         std::string("\x95\x00\x94", 3)},
    };
    // clang-format on
    for (const LineCase& c : cases) {
        WriteFile("table5.dat", c.file);
        EXPECT_EQ(LineOf("table5.dat", c.lineNumber), c.expected) << c.what;
    }
}

TEST_F(ItemTablesTest, AgreesWithTheByteByByteRulesOnRandomFiles) {
    // The fixed seed gives the same files on each run with the same library, so a reported file
    // number can be found again.
    std::mt19937 random(20240611);
    // From lines of about 1000 bytes, well past the cut, down to lines of about three.
    const double lineEndChances[] = {0.001, 0.01, 0.08, 0.3};
    for (int fileNumber = 0; fileNumber < 400; ++fileNumber) {
        // The three settings change at different rates and go through all their combinations in 24
        // files. File 13, for example, gets line ends at 0.01, line feeds at 0.05 and no end
        // marks.
        double lineEnd = lineEndChances[fileNumber % 4];
        double lineFeed = (fileNumber / 4) % 2 ? 0.05 : 0.0;
        double endMark = (fileNumber / 8) % 3 == 0 ? 0.002 : 0.0;
        std::uniform_real_distribution<double> chance(0, 1);
        std::uniform_int_distribution<int> size(0, 1600), byte(0, 255);
        std::string file;
        for (int n = size(random); n > 0; --n) {
            // One draw picks the kind of byte from adjoining bands. In file 6, below 0.08 is a
            // carriage return, below 0.13 a line feed, below 0.132 a Ctrl-Z, and the rest a random
            // byte.
            double c = chance(random);
            if (c < lineEnd) {
                file += '\r';
            } else if (c < lineEnd + lineFeed) {
                file += '\n';
            } else if (c < lineEnd + lineFeed + endMark) {
                file += '\x1a';
            } else {
                int b = byte(random);
                // Without the swap, random bytes would add line ends and end marks beyond the
                // chances set above. A line feed may still come up here.
                file += static_cast<char>(b == 13 || b == 26 ? 'q' : b);
            }
        }
        WriteFile("table9.dat", file);
        // Many files have fewer than 22 lines, so this also compares reading past the end.
        for (int lineNumber = 1; lineNumber <= 22; ++lineNumber) {
            ASSERT_EQ(LineOf("table9.dat", lineNumber), ReferenceLine(file, lineNumber))
                << "file " << fileNumber << " of " << file.size() << " bytes, line " << lineNumber;
        }
    }
}

TEST_F(ItemTablesTest, ALineEndSplitAcrossReadsIsStillOneLineEnd) {
    // Wherever the reader's chunks fall, a CR LF pair and a line cut at 255 must come out
    // the same; sweep the first line's length over every position up to 1100.
    for (int length = 1; length <= 1100; ++length) {
        std::string first(static_cast<std::size_t>(length), 'a');
        WriteFile("table3.dat", TableOf({first, "B", "C"}));
        // A line feed left over from a split pair would show up at the front of "B".
        ASSERT_EQ(LineOf("table3.dat", 2), "B") << "first line of " << length;
        ASSERT_EQ(LineOf("table3.dat", 1), first.substr(0, 255)) << "first line of " << length;
    }
}

TEST_F(ItemTablesTest, NamesAreComparedWithoutRegardToCase) {
    // The names differ from the ones asked for in both directions, and in the extension as well.
    WriteFile("Table28.dat", TableOf({"Upper", "Case"}));
    WriteFile("TABLE4.DAT", TableOf({"Shouting"}));
    EXPECT_EQ(LineOf("table28.dat", 2), "Case");
    EXPECT_EQ(LineOf("TABLE28.dat", 1), "Upper");
    EXPECT_EQ(LineOf("table4.dat", 1), "Shouting");
}

TEST_F(ItemTablesTest, EveryCallReadsTheFileAfresh) {
    WriteFile("table1.dat", TableOf({"Old"}));
    EXPECT_EQ(LineOf("table1.dat", 1), "Old");
    WriteFile("table1.dat", TableOf({"New"}));
    EXPECT_EQ(LineOf("table1.dat", 1), "New");
}

// The file operations as the reader makes them, passed on to the real ones.
int Opens = 0, Reads = 0, Closes = 0, LargestRead = 0;
int FailingOperation = 0;  // 1 open, 2 read, 3 close; 0 none
// Reported in place of the real result by the operation picked above; without effect while that is
// 0.
int FailingError = 0;

// A refused open is counted too, but opens nothing and leaves the handle unset.
int CountingOpen(const char* name, FileHandle* handle, std::string* foundAt) {
    ++Opens;
    if (FailingOperation == 1) return FailingError;
    return UnixOpenForReading(name, handle, foundAt);
}
int CountingRead(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    ++Reads;
    if (size > LargestRead) LargestRead = size;
    if (FailingOperation == 2) return FailingError;
    return UnixReadBytes(handle, buffer, size, got);
}
// The file is really closed even when a failure is to be reported, or the test itself would leak a
// descriptor.
int CountingClose(FileHandle handle) {
    ++Closes;
    int result = UnixCloseFile(handle);
    return FailingOperation == 3 ? FailingError : result;
}

class CountedFilesTest : public ItemTablesTest {
protected:
    void SetUp() override {
        ItemTablesTest::SetUp();
        // These are globals and keep their values from one test to the next in the same process.
        Opens = Reads = Closes = LargestRead = FailingOperation = FailingError = 0;
        // Set after the base set-up has installed the fake platform, so that the installation
        // cannot replace them.
        Platform.OpenForReading = CountingOpen;
        Platform.ReadBytes = CountingRead;
        Platform.CloseFile = CountingClose;
    }
};

TEST_F(CountedFilesTest, OpensAndClosesOnceAndReadsInChunks) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i)
        lines.push_back("A line of forty characters, numbered " + std::to_string(100 + i));
    // Each line has 40 characters, as the numbers run from 101 to 120; with two-byte line ends
    // that makes 840 bytes, and the limit on reads below comes to 1 + 3 + 1 = 5.
    const std::string table = TableOf(lines);
    ASSERT_GT(table.size(), 800u);
    WriteFile("table2.dat", table);
    for (int lineNumber : {1, 20}) {
        Opens = Reads = Closes = 0;
        EXPECT_EQ(LineOf("table2.dat", lineNumber),
                  lines[static_cast<std::size_t>(lineNumber - 1)]);
        EXPECT_EQ(Opens, 1);
        EXPECT_EQ(Closes, 1);
        // Line 20 needs the whole file: a few chunks, not a call per byte.
        EXPECT_LE(Reads, 1 + static_cast<int>(table.size()) / 256 + 1) << "line " << lineNumber;
    }
    EXPECT_LE(LargestRead, 4096);  // a small buffer, fit for the stack
}

TEST_F(CountedFilesTest, NoFileIsLeftOpen) {
    WriteFile("table2.dat", TableOf({"A", "B"}));
    auto openFiles = [] {
        int n = 0;
        // The iterator holds a descriptor of its own while it counts, but it does so both times,
        // so the comparison still holds.
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    int before = openFiles();
    for (int i = 0; i < 200; ++i) LineOf("table2.dat", i % 3);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(Opens, 200);
    EXPECT_EQ(Closes, 200);
}

struct FailureCase {
    const char* what;
    int operation;  // as FailingOperation; 0: the file is simply missing
    int error;
};

// The "SSSS:OOOO" of the stop message at the cursor, or "" when there is none.
std::string StopLocation(int status, int row) {
    std::smatch found;
    // The match results point into this string, so it must be a named variable that outlives the
    // search.
    std::string text = RowText(row);
    char number[8];
    std::snprintf(number, sizeof number, "%03d", status);
    std::regex message(std::string("^Runtime error ") + number +
                       " at ([0-9A-F]{4}:[0-9A-F]{4})\\.");
    return std::regex_search(text, found, message) ? found[1].str() : "";
}

TEST_F(CountedFilesTest, AFailingFileOperationStopsTheProgramAtItsOwnLocation) {
    const std::vector<FailureCase> cases = {
        {"missing table", 0, 2},
        {"open refused", 1, 5},
        {"read fault", 2, 161},
        {"close fault", 3, 160},
    };
    std::vector<std::string> locations;
    for (const FailureCase& c : cases) {
        // Installing comes first in each case and the counting functions go back in after it, as
        // in SetUp.
        InstallFakePlatform();
        Platform.OpenForReading = CountingOpen;
        Platform.ReadBytes = CountingRead;
        Platform.CloseFile = CountingClose;
        // Removing a file that is not there is no error, so the first case passes through here
        // too.
        std::filesystem::remove("table6.dat");
        if (c.operation != 0) WriteFile("table6.dat", TableOf({"There"}));
        FailingOperation = c.operation;
        FailingError = c.error;
        // The text lies below the row where the message is to appear; it shows that a stop leaves
        // the rest of the screen alone.
        MoveCursor(1, 12);
        PutText("Keep this");
        MoveCursor(1, 7);

        EXPECT_EQ(StatusOf([] { ReadItemLine("table6.dat", 3); }), c.error) << c.what;
        std::string location = StopLocation(c.error, 7);
        EXPECT_EQ(location.substr(0, 5), "0007:") << c.what << ": " << RowText(7);
        EXPECT_EQ(ScreenText(1, 12, 9), "Keep this") << c.what;
        // The same failure always gives the same location, another failure another one.
        EXPECT_EQ(StatusOf([] { ReadItemLine("table6.dat", 3); }), c.error) << c.what;
        // The second message stands one row lower, as the first one ended its row.
        EXPECT_EQ(StopLocation(c.error, 8), location) << c.what;
        locations.push_back(location);
    }
    EXPECT_EQ(locations[0], locations[1]);  // both are the opening
    // With the first two equal, these three comparisons cover every pair among opening, reading
    // and closing.
    EXPECT_NE(locations[1], locations[2]);
    EXPECT_NE(locations[2], locations[3]);
    EXPECT_NE(locations[1], locations[3]);
}

TEST_F(ItemTablesTest, AMissingTableStopsWithError2) {
    int status = StatusOf([] { ReadItemLine("table11.dat", 1); });
    EXPECT_EQ(status, 2);
    EXPECT_NE(StopLocation(2, 1), "") << RowText(1);
    // The 25 characters end after the first half of the address; the offset is left open.
    EXPECT_EQ(RowText(1).substr(0, 25), "Runtime error 002 at 0007");
}

TEST_F(ItemTablesTest, AFolderInPlaceOfATableStopsTheProgram) {
    // On Linux a plain open for reading succeeds on a folder, so that call alone would not refuse
    // it. The status expected is the one of a refused open.
    std::filesystem::create_directory("table12.dat");
    EXPECT_EQ(StatusOf([] { ReadItemLine("table12.dat", 1); }), 5);
    EXPECT_NE(StopLocation(5, 1), "") << RowText(1);
}

}  // namespace
