// Generation runs from the count prompt to the menu back, against tables made for the
// test and a fixed seed: what each destination receives, what the screen shows at every
// wait, and the dialogue around it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "data/title_image.h"
#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "platform/posix/files.h"
#include "platform/unix/terminal.h"
#include "core/random_source.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// The run and ItemsFromSeed both start from this value, so the expected items are rolled by
// replaying the sequence rather than written into the tests.
constexpr std::uint32_t Seed = 0x2468ACE1u;
// Screen checks derive from the length of this text: 33 characters from column 20 put the opening
// bracket at 49, the two-digit field at 50 and 51 and the closing bracket at 52.
const std::string CountPrompt = "Number of Items to Generate: [  ]";
// Eight blanks lie between the brackets. Starting at column 26, the prompt has its field at
// columns 38 to 45, with the closing bracket at 46.
const std::string NamePrompt = "FileName : [        ]";
const std::string PrinterPrompt = "Press enter when your printer is ready for use.";
// Comparisons against the screen take 79 columns of row 24, the length of this text, so the last
// cell of that row is not checked.
const std::string Footer =
    "                                  QOB Technologies                             ";

std::vector<int> Repeat(int value, std::size_t times) { return std::vector<int>(times, value); }
void Append(std::vector<int>& to, const std::vector<int>& tail) { to.insert(to.end(), tail.begin(), tail.end()); }

// The pauses of the count prompt, typed letter by letter.
std::vector<int> CountPromptPauses() { return Repeat(40, CountPrompt.size()); }

// The pauses of one on-screen item: its letters, then the continue mark.
std::vector<int> ItemPauses(const std::string& text) {
    // Only the item's own text is paced at 20 a letter. The "Item # n:" label adds no pauses, and
    // the four entries of 30 are the four characters of "<CR>".
    std::vector<int> pauses = Repeat(20, text.size());
    Append(pauses, Repeat(30, 4));
    return pauses;
}

class GenerationRunTest : public ::testing::Test {
protected:
    void SetUp() override { StartGenerationTest(Seed); }
    void TearDown() override { EndGenerationTest(); }
};

// ---- Item list file -------------------------------------------------------------------

struct FileRunCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    std::string countTyped;
    // Typed without an extension. An empty string means that Enter alone answers the name prompt.
    std::string nameTyped;
    int count;
    std::string fileName;
    // Each beep also adds two pauses of 10 to the expected pause list.
    int beeps;
};
// GoogleTest finds this overload through the argument's type and uses it to show the parameter in
// failure messages, in place of a dump of its bytes.
void PrintTo(const FileRunCase& c, std::ostream* os) { *os << c.name; }

class FileRunTest : public GenerationRunTest, public ::testing::WithParamInterface<FileRunCase> {};

TEST_P(FileRunTest, WritesExactlyOneLinePerItemAndNothingElse) {
    const FileRunCase& c = GetParam();
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, c.count);
    RecordKeyReads();
    // The keys answer the prompts in order: the count, Enter, Down and Enter to move the menu from
    // the screen to the file, the name, Enter. The closing 'z' must still be queued afterwards,
    // which proves that the run reads no key beyond the name.
    PressKeys(Script({c.countTyped.c_str(), "\r", KeyDown, "\r", c.nameTyped.c_str(), "\r", 'z'}));

    // A status of -1 is a run that ended normally; the last test of the file shows another value,
    // 152, for a printer that is not ready.
    ASSERT_EQ(StatusOf(GenerationRun), -1);

    EXPECT_EQ(NonTableFiles(), std::vector<std::string>{c.fileName});
    std::string list = ReadFile(c.fileName);
    EXPECT_EQ(list, ItemListFor(items, c.count));
    EXPECT_EQ(ItemsToGenerate, c.count);

    // Each line is a fixture line, with a bonus exactly on the armour and weapon tables.
    std::regex itemLine(R"(T(\d+) line (\d+)( [+-][1-5])?\r\n)");
    // The count of matches guards the pattern itself: a line the pattern missed would skip the
    // bonus check without failing it.
    int lines = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), itemLine); it != std::sregex_iterator(); ++it) {
        int table = std::stoi((*it)[1]);
        EXPECT_EQ((*it)[3].matched, table == 23 || table == 25 || table == 26) << it->str();
        ++lines;
    }
    EXPECT_EQ(lines, c.count);

    // The file and printer runs make no key wait and no pause after the file name.
    std::vector<int> pauses = CountPromptPauses();
    // The beep pauses stand between the two prompts because the refused digit is typed at the
    // count field. With "123" that makes 33 pauses of 40, two of 10, then 21 of 40.
    Append(pauses, Repeat(10, static_cast<std::size_t>(2 * c.beeps)));
    Append(pauses, Repeat(40, NamePrompt.size()));
    EXPECT_EQ(Fake.pauses, pauses);
    EXPECT_EQ(Fake.bells, c.beeps);
    // Had the run waited for a key after writing the file, the 'z' would be gone.
    EXPECT_EQ(Fake.keys, std::deque<int>{'z'});

    // The name field: typed prompt, red field inside the brackets, normal cursor.
    const KeyRead& nameRead = KeyReads[c.countTyped.size() + 3];
    EXPECT_EQ(TextIn(nameRead, 26, 15, 21), NamePrompt);
    EXPECT_EQ(AttributeIn(nameRead, 26, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(AttributeIn(nameRead, 38, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(AttributeIn(nameRead, 45, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(AttributeIn(nameRead, 46, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(nameRead.cursorColumn, 38);
    EXPECT_EQ(nameRead.shape, CursorNormal);
    // The restore before the prompt took the output menu away.
    for (int row = 16; row <= 20; ++row) EXPECT_EQ(TextIn(nameRead, 1, row, 80), std::string(80, ' '));

    // Only the restored banner is left: no item reached the screen.
    for (int row = 15; row <= 23; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(RowText(24).substr(0, 79), Footer);
    EXPECT_EQ(CurrentCursorShape, CursorHidden);

    // The file is closed once the run is over.
    EXPECT_EQ(OutputInUse.to, OutputNone);
    // Clearing errno first means that the EBADF below can only come from this fcntl call, which
    // fails that way on a descriptor that is not open.
    errno = 0;
    EXPECT_EQ(fcntl(OutputInUse.file, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

// The names show the rules for the file: ".eld" is added to what was typed, letter case is kept,
// and an empty name becomes "itemlist". "a1B2c3D4" fills all eight places of the field.
const FileRunCase FileRunCases[] = {
    {"OneItemEmptyNameGivesItemlist", "1", "", 1, "itemlist.eld", 0},
    {"NameABC", "5", "ABC", 5, "ABC.eld", 0},
    {"LeadingZeroAndFullName", "07", "a1B2c3D4", 7, "a1B2c3D4.eld", 0},
    {"NinetyNine", "99", "x", 99, "x.eld", 0},
    // The third digit only beeps.
    {"ThirdDigitIgnored", "123", "twelve", 12, "twelve.eld", 1},
};

INSTANTIATE_TEST_SUITE_P(Runs, FileRunTest, ::testing::ValuesIn(FileRunCases),
                         [](const ::testing::TestParamInfo<FileRunCase>& info) {
                             return std::string(info.param.name);
                         });

// At every table opening, the file must already hold the lines of all earlier items:
// created before the first item, and each line written out as it is made.
std::vector<std::string> ListAtEachTableOpen;
// Holds the replaced platform function for the watching wrappers below. The platform table takes
// plain function pointers, which cannot capture anything, so the wrappers keep their state at
// namespace level. Each test must set this before installing a wrapper.
int (*FakeOpenForReading)(const char*, FileHandle*, std::string*) = nullptr;
int ListWatchingOpen(const char* name, FileHandle* handle, std::string* foundAt) {
    struct stat info;
    ListAtEachTableOpen.push_back(stat("watch.eld", &info) == 0 ? ReadFile("watch.eld") : "<none>");
    return FakeOpenForReading(name, handle, foundAt);
}

TEST_F(GenerationRunTest, EveryLineIsOnDiskBeforeTheNextItemIsRolled) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 6);
    ListAtEachTableOpen.clear();
    // Save first, replace second. In the other order the wrapper would find itself in the saved
    // pointer and call itself without end.
    FakeOpenForReading = Platform.OpenForReading;
    Platform.OpenForReading = ListWatchingOpen;
    PressKeys(Script({"6\r", KeyDown, "\rwatch\r"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    // One table opening for each item is what ties index k below to the moment before item k + 1
    // is rolled. The size is asserted because the loop indexes the vector.
    ASSERT_EQ(ListAtEachTableOpen.size(), 6u);
    // Opening k must see exactly the first k lines, so the third opening, k = 2, sees two. A line
    // still held in a buffer would make the list come up short.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ListAtEachTableOpen[static_cast<std::size_t>(k)], ItemListFor(items, k));
    EXPECT_EQ(ReadFile("watch.eld"), ItemListFor(items, 6));
}

TEST_F(GenerationRunTest, ExistingFileIsReplacedWhateverTheCaseOfItsName) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 2);
    std::string longer;
    // The old content is 460 bytes, far more than two item lines, so a file overwritten without
    // being truncated would keep a visible tail.
    for (int i = 0; i < 10; ++i) longer += "an older and much longer line of another run\r\n";
    WriteFile("abc.eld", longer);
    PressKeys(Script({"2\r", KeyDown, "\rABC\r"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    // The file keeps its old spelling "abc.eld" although "ABC" was typed, and no second file
    // appears beside it, even on a file system that tells the two names apart.
    EXPECT_EQ(NonTableFiles(), std::vector<std::string>{"abc.eld"});
    EXPECT_EQ(ReadFile("abc.eld"), ItemListFor(items, 2));
}

TEST_F(GenerationRunTest, SecondRunOpensOnTheFileChoiceAndReplacesTheFile) {
    // Seven items cover both runs: the first run takes items 1 to 4 and the second takes 5 to 7.
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 7);
    // After Down, the first Enter picks the file entry and the second accepts the empty name.
    PressKeys(Script({"4\r", KeyDown, "\r\r"}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);
    EXPECT_EQ(ReadFile("itemlist.eld"), ItemListFor(items, 4));
    EXPECT_EQ(OutputChoice, OutputToFile);

    // The source has gone on by the first run's four items.
    std::uint32_t afterFirst = RandomSeed;
    std::vector<ReplayedItem> next = ItemsFromSeed(afterFirst, 3);
    // Confirms that replaying from the seed left by the first run gives the tail of the longer
    // replay: next[0] is items[4], and so on. The second run's expected list rests on this.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next[static_cast<std::size_t>(i)].text, items[static_cast<std::size_t>(4 + i)].text);

    RecordKeyReads();
    // No arrow is sent this time. The menu opens on the remembered choice, so the three Enters
    // answer the count, the menu and the empty name.
    PressKeys(Script({"3\r\r\r"}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);

    // Reads 0 and 1 were the digit and its Enter, so read 2 is the first one in the menu, before
    // any key there could move the highlight from row 17.
    const KeyRead& menuRead = KeyReads[2];
    EXPECT_EQ(AttributeIn(menuRead, 30, 17), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(AttributeIn(menuRead, 30, 16), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(ReadFile("itemlist.eld"), ItemListFor(next, 3));
    EXPECT_EQ(NonTableFiles(), std::vector<std::string>{"itemlist.eld"});
}

// ---- No items -------------------------------------------------------------------------

struct NoItemCase {
    std::string typed;
    int choice;
};
void PrintTo(const NoItemCase& c, std::ostream* os) { *os << '"' << c.typed << "\" to output " << c.choice; }

class NoItemTest : public GenerationRunTest, public ::testing::WithParamInterface<NoItemCase> {};

TEST_P(NoItemTest, OpensNothingAndReturns) {
    const NoItemCase& c = GetParam();
    // Set before the run so that the later check can show that a run without items leaves the
    // remembered choice alone.
    OutputChoice = static_cast<OutputDestination>(c.choice);
    // A continue mark left over from before, which the run must erase.
    SetColours(15, 0);
    MoveCursor(75, 23);
    PutText("<CR>");
    RecordKeyReads();
    PressKeys(Script({c.typed.c_str(), "\r", 'z'}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    EXPECT_EQ(ItemsToGenerate, 0);
    EXPECT_EQ(OutputChoice, c.choice);
    EXPECT_TRUE(NonTableFiles().empty());
    EXPECT_EQ(Fake.printerOutput, "");
    // Any roll would advance the source, so an unchanged seed shows that none was made.
    EXPECT_EQ(RandomSeed, Seed) << "no item may be rolled";
    EXPECT_EQ(Fake.keys, std::deque<int>{'z'}) << "no menu, prompt or wait may read a key";
    EXPECT_EQ(Fake.pauses, CountPromptPauses());
    EXPECT_EQ(ScreenText(75, 23, 4), "    ");
    // The prompt is gone with the restore that follows it; the menu never came.
    for (int row = 15; row <= 18; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
    // A screen row takes 160 bytes, two for each of its 80 cells, so 2800 bytes cover rows 1 to 17
    // and the left half of row 18, colours included.
    EXPECT_EQ(std::memcmp(ScreenBuffer, TitleImage.data(), 2800), 0);
    EXPECT_EQ(RowText(24).substr(0, 79), Footer);
}

// Each of the three ways to type no items is paired with each of the three destinations, since the
// early return must come before the destination matters.
INSTANTIATE_TEST_SUITE_P(Counts, NoItemTest,
                         ::testing::Values(NoItemCase{"", 1}, NoItemCase{"0", 1}, NoItemCase{"00", 1},
                                           NoItemCase{"", 2}, NoItemCase{"0", 2}, NoItemCase{"00", 2},
                                           NoItemCase{"", 3}, NoItemCase{"0", 3}, NoItemCase{"00", 3}));

TEST_F(GenerationRunTest, CountPromptIsTypedWithTheFieldInsideItsBrackets) {
    RecordKeyReads();
    PressKeys(Script({"\r"}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);
    // The single Enter is the only read. A second one would mean that a menu or a wait had
    // followed an empty count.
    ASSERT_EQ(KeyReads.size(), 1u);
    const KeyRead& read = KeyReads[0];
    EXPECT_EQ(TextIn(read, 20, 15, 33), CountPrompt);
    EXPECT_EQ(AttributeIn(read, 20, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(AttributeIn(read, 49, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(AttributeIn(read, 50, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(AttributeIn(read, 51, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(AttributeIn(read, 52, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(read.cursorColumn, 50);
    EXPECT_EQ(read.cursorRow, 15);
    EXPECT_EQ(read.shape, CursorNormal);
    EXPECT_EQ(CurrentCursorShape, CursorHidden);
}

// ---- Output menu ----------------------------------------------------------------------

struct MenuCase {
    const char* name;
    int startChoice;
    // Must end with Enter, which is what makes ChooseOutput return.
    std::vector<int> keys;
    // Holds one entry for each key, taken before that key acts. The first is therefore the
    // starting choice, and the last is the entry that Enter confirms.
    std::vector<int> highlighted;  // the entry highlighted at each key read
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class OutputMenuTest : public ::testing::TestWithParam<MenuCase> {
protected:
    // ChooseOutput is called directly here with no run around it, so the fake platform is all that
    // is set up.
    void SetUp() override { InstallFakePlatform(); }
};

TEST_P(OutputMenuTest, HighlightFollowsTheKeysAndWraps) {
    const MenuCase& c = GetParam();
    OutputChoice = static_cast<OutputDestination>(c.startChoice);
    RecordKeyReads();
    PressKeys(c.keys);
    ChooseOutput();

    EXPECT_EQ(LastKey, 13);
    EXPECT_TRUE(Fake.keys.empty());
    // Asserted rather than expected, because the loop indexes the highlighted list by key read.
    ASSERT_EQ(KeyReads.size(), c.highlighted.size());
    // Every label is padded to 17 characters, so the highlight bar has the same width on each
    // entry and spans columns 30 to 46.
    const char* entries[3] = {"   On  Screen    ", "  Save to File   ", " Send to Printer "};
    for (std::size_t i = 0; i < KeyReads.size(); ++i) {
        SCOPED_TRACE("key read " + std::to_string(i));
        const KeyRead& read = KeyReads[i];
        EXPECT_EQ(TextIn(read, 15, 14, 47), "How would you like to view your list of items ?");
        EXPECT_EQ(AttributeIn(read, 15, 14), CellAttribute(ColourWhite, ColourBlack));
        for (int entry = 1; entry <= 3; ++entry) {
            EXPECT_EQ(TextIn(read, 30, 15 + entry, 17), entries[entry - 1]);
            // Checking both ends of the bar on all three rows also shows that the previous entry
            // lost its red background when the highlight moved.
            int attribute = entry == c.highlighted[i] ? CellAttribute(ColourWhite, ColourRed) : CellAttribute(ColourWhite, ColourBlack);
            EXPECT_EQ(AttributeIn(read, 30, 15 + entry), attribute);
            EXPECT_EQ(AttributeIn(read, 46, 15 + entry), attribute);
        }
    }
    EXPECT_EQ(OutputChoice, c.highlighted.back());
}

// In the Down case the highlight goes 1, 2, 3 and wraps to 1; in the Up case it goes from 1 to 3
// and then 2. Keys that move nothing still produce a read with the menu intact.
const MenuCase MenuCases[] = {
    {"EnterKeepsTheChoice", 2, Script({"\r"}), {2}},
    {"DownWalksAndWraps", 1, Script({KeyDown, KeyDown, KeyDown, "\r"}), {1, 2, 3, 1}},
    {"UpWrapsFromTheTop", 1, Script({KeyUp, KeyUp, "\r"}), {1, 3, 2}},
    // A menu takes the plain letters with the arrows' codes as the arrows.
    {"PlainHAndPActAsArrows", 3, Script({"H", "P", "P", "\r"}), {3, 2, 3, 1}},
    {"OtherKeysOnlyRedraw", 2, Script({KeyLeft, KeyRight, "x", KeyHome, "\r"}), {2, 2, 2, 2, 2}},
};

INSTANTIATE_TEST_SUITE_P(Keys, OutputMenuTest, ::testing::ValuesIn(MenuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- On screen ------------------------------------------------------------------------

TEST_F(GenerationRunTest, ScreenRunShowsEachItemAtItsPlaceAndWaits) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 3);
    RecordKeyReads();
    // The count and its Enter, the menu's Enter on the screen entry, then one key for each item:
    // six reads in all. Ordinary letters show that the wait does not insist on Enter.
    PressKeys(Script({"3\r", "\r", "abc"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    ASSERT_EQ(KeyReads.size(), 6u);
    // The menu, with the count prompt cleared away.
    EXPECT_EQ(TextIn(KeyReads[2], 1, 15, 80), std::string(80, ' '));
    EXPECT_EQ(AttributeIn(KeyReads[2], 30, 16), CellAttribute(ColourWhite, ColourRed));

    // Running total of pauses, starting with the 33 of the count prompt. Each item adds its
    // letters and four for the mark before its wait begins.
    std::size_t pausesSoFar = CountPrompt.size();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("item " + std::to_string(k));
        // Reads 0 to 2 belong to the count and the menu, so item 1 is waited for at read 3.
        const KeyRead& read = KeyReads[static_cast<std::size_t>(2 + k)];
        const std::string& text = items[static_cast<std::size_t>(k - 1)].text;
        EXPECT_EQ(read.itemNumber, k);
        // Seventeen blanks and the 11 characters of "Item # 1:  " place the text at column 29. The
        // subtraction is unsigned, so the expected string can only be built for item texts of at
        // most 52 characters.
        EXPECT_EQ(TextIn(read, 1, 15, 80),
                  std::string(17, ' ') + "Item # " + std::to_string(k) + ":  " + text +
                      std::string(80 - 28 - text.size(), ' '));
        for (int column = 18; column <= 27; ++column) EXPECT_EQ(AttributeIn(read, column, 15), CellAttribute(ColourWhite, ColourBlack));
        for (int column = 29; column < 29 + static_cast<int>(text.size()); ++column) {
            EXPECT_EQ(AttributeIn(read, column, 15), CellAttribute(ColourRed, ColourBlack));
        }
        // Nothing of the menu, which used rows 16 to 18, may remain under the item.
        for (int row = 16; row <= 22; ++row) EXPECT_EQ(TextIn(read, 1, row, 80), std::string(80, ' '));
        EXPECT_EQ(TextIn(read, 71, 23, 10), "    <CR>  ");
        EXPECT_EQ(AttributeIn(read, 75, 23), CellAttribute(ColourWhite, ColourBlack));
        EXPECT_EQ(AttributeIn(read, 78, 23), CellAttribute(ColourWhite, ColourBlack));
        EXPECT_EQ(TextIn(read, 1, 24, 79), Footer);
        EXPECT_EQ(std::memcmp(read.screen.data(), TitleImage.data(), 14 * 160), 0);
        EXPECT_EQ(read.shape, CursorHidden);
        // The hidden cursor rests just after "<CR>", which occupies columns 75 to 78.
        EXPECT_EQ(read.cursorColumn, 79);
        EXPECT_EQ(read.cursorRow, 23);
        // Typed out, letter by letter, before the wait.
        pausesSoFar += text.size() + 4;
        EXPECT_EQ(read.pausesBefore, pausesSoFar);
    }

    std::vector<int> pauses = CountPromptPauses();
    for (const ReplayedItem& item : items) Append(pauses, ItemPauses(item.text));
    EXPECT_EQ(Fake.pauses, pauses);
    EXPECT_EQ(LastKey, 'c');
    // The mark must also be erased after the last item, when no further item follows to replace
    // it.
    EXPECT_EQ(ScreenText(75, 23, 4), "    ");
    EXPECT_EQ(TextIn(KeyReads[5], 29, 15, static_cast<int>(items[2].text.size())), items[2].text);
    EXPECT_TRUE(NonTableFiles().empty());
    EXPECT_EQ(Fake.printerOutput, "");
}

TEST_F(GenerationRunTest, TwoDigitItemNumbersKeepTheTextInPlace) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 10);
    RecordKeyReads();
    // Two digits, Enter and the menu's Enter, then ten keys for the ten waits.
    PressKeys(Script({"10\r\r", "0123456789"}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);
    const KeyRead& tenth = KeyReads.back();
    EXPECT_EQ(tenth.itemNumber, 10);
    // With two digits the label has one blank after the colon instead of two, so it stays 11
    // characters long and the text still starts at column 29.
    EXPECT_EQ(TextIn(tenth, 18, 15, 11 + static_cast<int>(items[9].text.size())), "Item # 10: " + items[9].text);
    EXPECT_EQ(AttributeIn(tenth, 28, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(AttributeIn(tenth, 29, 15), CellAttribute(ColourRed, ColourBlack));
}

TEST_F(GenerationRunTest, ExtendedKeyAtOneItemEndsTheNextItemsWaitAtOnce) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 5);
    RecordKeyReads();
    // An arrow arrives as two values, a zero and then a scan code. A wait takes only one, so the
    // scan code left behind ends the next item's wait without a new key being read.
    PressKeys(Script({"5\r\r", KeyUp, "x", KeyRight, KeyDown, 'z'}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    // Item 1 takes the Up arrow, item 2 its waiting scan code, item 3 the x, item 4 the
    // Right arrow and item 5 its scan code; the Down arrow is the next key of the menu.
    std::vector<int> itemsThatRead;
    std::vector<int> lastKeyAtRead;
    // Starts past the digit and the two Enters. Reads 3, 4 and 5 then belong to items 1, 3 and 4;
    // items 2 and 5 add none, as their waits are met by a waiting scan code.
    for (std::size_t i = 3; i < KeyReads.size(); ++i) {
        itemsThatRead.push_back(KeyReads[i].itemNumber);
        lastKeyAtRead.push_back(KeyReads[i].lastKey);
    }
    EXPECT_EQ(itemsThatRead, (std::vector<int>{1, 3, 4}));
    // The wait of item 2 ended with the Up arrow's code: LastKey is its code when item 3 waits.
    EXPECT_EQ(lastKeyAtRead, (std::vector<int>{KeyCodeEnter, KeyCodeUp, 'x'}));
    EXPECT_EQ(LastKey, KeyCodeRight);
    // Item 2 was typed out whole, continue mark and all, before its wait ended.
    EXPECT_EQ(KeyReads[4].pausesBefore,
              CountPrompt.size() + items[0].text.size() + items[1].text.size() + items[2].text.size() + 12);
    std::vector<int> pauses = CountPromptPauses();
    for (const ReplayedItem& item : items) Append(pauses, ItemPauses(item.text));
    EXPECT_EQ(Fake.pauses, pauses);
    // Five items used up only three queued keys, so the Down arrow and the 'z' are both untouched.
    EXPECT_EQ(Fake.keys, (std::deque<int>{KeyDown, 'z'}));
}

TEST_F(GenerationRunTest, ArrowAtTheLastItemIsLeftForTheMenu) {
    PressKeys(Script({"2\r\r", "a", KeyDown, "q"}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);
    // The last wait took the zero that comes first from the arrow. Its scan code is still pending,
    // so the next ReadKeyCode returns it and leaves the 'q' in the queue.
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(ReadKeyCode(), KeyCodeDown);
    EXPECT_EQ(Fake.keys, std::deque<int>{'q'});
}

// ---- Printer --------------------------------------------------------------------------

TEST_F(GenerationRunTest, PrinterRunSendsEachItemAndOneMoreLineEnd) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 3);
    RecordKeyReads();
    // Up from the first entry wraps to the third, the printer. The next Enter confirms it and the
    // one after answers the printer prompt.
    PressKeys(Script({"3\r", KeyUp, "\r", "\r", 'z'}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    EXPECT_EQ(Fake.printerOutput, ItemListFor(items, 3) + "\r\n");
    std::size_t lineEnds = 0;
    for (std::size_t at = Fake.printerOutput.find("\r\n"); at != std::string::npos;
         at = Fake.printerOutput.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    // Three item lines and the extra line end. The search resumes two characters after each match,
    // so no pair is counted twice.
    EXPECT_EQ(lineEnds, 4u);
    EXPECT_TRUE(NonTableFiles().empty());
    EXPECT_EQ(OutputChoice, OutputToPrinter);

    // Reads 0 to 3 are the digit, Enter, Up and the menu's Enter, which makes read 4 the wait at
    // the printer prompt.
    const KeyRead& prompt = KeyReads[4];
    EXPECT_EQ(TextIn(prompt, 16, 15, 47), PrinterPrompt);
    EXPECT_EQ(AttributeIn(prompt, 16, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(AttributeIn(prompt, 62, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(prompt.shape, CursorHidden);
    // The restore before the prompt took the menu away.
    for (int row = 16; row <= 20; ++row) EXPECT_EQ(TextIn(prompt, 1, row, 80), std::string(80, ' '));

    std::vector<int> pauses = CountPromptPauses();
    Append(pauses, Repeat(50, PrinterPrompt.size()));
    // One long pause follows the prompt's letters. The items themselves add none, unlike those
    // shown on screen.
    pauses.push_back(700);
    EXPECT_EQ(Fake.pauses, pauses);
    EXPECT_EQ(Fake.keys, std::deque<int>{'z'});
    for (int row = 15; row <= 18; ++row) EXPECT_EQ(RowText(row), std::string(80, ' '));
}

TEST_F(GenerationRunTest, ArrowAtThePrinterPromptIsLeftForTheMenu) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 2);
    // Setting the choice beforehand lets a plain Enter in the menu select the printer.
    OutputChoice = OutputToPrinter;
    // Up is pressed at the printer prompt and ends that wait like any other key. The list is still
    // printed in full, and the arrow's scan code stays pending.
    PressKeys(Script({"2\r\r", KeyUp, 'q'}));
    ASSERT_EQ(StatusOf(GenerationRun), -1);
    EXPECT_EQ(Fake.printerOutput, ItemListFor(items, 2) + "\r\n");
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(ReadKeyCode(), KeyCodeUp);
    EXPECT_EQ(Fake.keys, std::deque<int>{'q'});
}

// Each line must reach the printer as one hand-over before the next item is rolled.
std::vector<std::string> PrinterHandOvers;
std::vector<std::size_t> HandOversAtTableOpen;
int (*WrappedWritePrinter)(const std::uint8_t*, int) = nullptr;
// Keeps every call as its own element, so the test can tell one hand-over of a full line from
// several smaller ones, then passes the bytes on and returns the wrapped function's result.
int CountingWritePrinter(const std::uint8_t* bytes, int size) {
    PrinterHandOvers.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return WrappedWritePrinter(bytes, size);
}
int HandOverWatchingOpen(const char* name, FileHandle* handle, std::string* foundAt) {
    HandOversAtTableOpen.push_back(PrinterHandOvers.size());
    return FakeOpenForReading(name, handle, foundAt);
}

TEST_F(GenerationRunTest, PrinterGetsEveryLineTheMomentItIsMade) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 4);
    PrinterHandOvers.clear();
    HandOversAtTableOpen.clear();
    WrappedWritePrinter = Platform.WritePrinter;
    Platform.WritePrinter = CountingWritePrinter;
    FakeOpenForReading = Platform.OpenForReading;
    Platform.OpenForReading = HandOverWatchingOpen;
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"4\r\r\r"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    // The number of hand-overs already made when each table is opened: none before item 1, one
    // before item 2, up to three before item 4.
    EXPECT_EQ(HandOversAtTableOpen, (std::vector<std::size_t>{0, 1, 2, 3}));
    std::vector<std::string> expected;
    // Text and line end must come in the same call. Sending "\r\n" separately would add elements
    // here and double the counts above.
    for (const ReplayedItem& item : items) expected.push_back(item.text + "\r\n");
    expected.push_back("\r\n");
    EXPECT_EQ(PrinterHandOvers, expected);
}

// The real printer code, with MAGICITEMS_PRINTER naming a FIFO that the test reads: every
// line must be readable at the other end while the run is still going.
int PrinterReader = -1;
std::vector<std::string> ArrivedAtTableOpen;
std::string ArrivedSoFar;
void DrainPrinter() {
    char chunk[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty FIFO gives -1 while a writer has it open and
        // 0 when none has. Both mean that there is nothing more to take now.
        ssize_t n = read(PrinterReader, chunk, sizeof chunk);
        if (n <= 0) break;
        ArrivedSoFar.append(chunk, static_cast<std::size_t>(n));
    }
}
int ArrivalWatchingOpen(const char* name, FileHandle* handle, std::string* foundAt) {
    DrainPrinter();
    // Stores everything received so far, not just the newest part, so entry k can be compared with
    // the list of the first k items.
    ArrivedAtTableOpen.push_back(ArrivedSoFar);
    return FakeOpenForReading(name, handle, foundAt);
}

TEST_F(GenerationRunTest, UnixPrinterFifoReceivesEachLineDuringTheRun) {
    ASSERT_EQ(mkfifo("lpt1.fifo", 0600), 0);
    std::string path = (std::filesystem::current_path() / "lpt1.fifo").string();
    // The reader has to be open before the printer is, since opening a FIFO for writing waits or
    // fails while it has no reader. O_NONBLOCK lets this open return at once although there is no
    // writer yet.
    PrinterReader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(PrinterReader, 0);
    setenv("MAGICITEMS_PRINTER", path.c_str(), 1);
    UnixOpenPrinter();
    // The variable is needed only while the printer is opened. Removing it at once keeps it from
    // reaching later tests in the same process.
    unsetenv("MAGICITEMS_PRINTER");
    Platform.WritePrinter = UnixWritePrinter;

    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 3);
    ArrivedAtTableOpen.clear();
    ArrivedSoFar.clear();
    FakeOpenForReading = Platform.OpenForReading;
    Platform.OpenForReading = ArrivalWatchingOpen;
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"3\r\r\r"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);
    // The last table opening comes before the last item, so its line and the extra line end are
    // still in the FIFO and need one more drain.
    DrainPrinter();
    close(PrinterReader);

    ASSERT_EQ(ArrivedAtTableOpen.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ArrivedAtTableOpen[static_cast<std::size_t>(k)], ItemListFor(items, k));
    EXPECT_EQ(ArrivedSoFar, ItemListFor(items, 3) + "\r\n");
}

TEST_F(GenerationRunTest, UnixPrinterFileIsAppendedTo) {
    // Content from before the run must survive in front of the new lines, whereas an item list
    // file is replaced.
    WriteFile("printer.out", "earlier page\r\n");
    std::string path = (std::filesystem::current_path() / "printer.out").string();
    setenv("MAGICITEMS_PRINTER", path.c_str(), 1);
    UnixOpenPrinter();
    unsetenv("MAGICITEMS_PRINTER");
    Platform.WritePrinter = UnixWritePrinter;
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 2);
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"2\r\r\r"}));

    ASSERT_EQ(StatusOf(GenerationRun), -1);

    EXPECT_EQ(ReadFile("printer.out"), "earlier page\r\n" + ItemListFor(items, 2) + "\r\n");
}

// A printer file named in MAGICITEMS_PRINTER that is not there yet is made, as an item list
// file is (mode 0666 less the umask); one that cannot be made (no such folder), or a link
// to nothing, is a printer not ready, and nothing is made through the link.
TEST_F(GenerationRunTest, UnixPrinterFileIsMadeWhenMissing) {
    std::filesystem::path here = std::filesystem::current_path();
    // The link's target lies in a folder that does not exist, so the link itself is present while
    // everything behind it is missing.
    std::filesystem::create_symlink(here / "gone" / "spool", here / "dangling");
    struct Case {
        const char* what;
        std::filesystem::path printer;
        int status;
    };
    const Case cases[] = {
        {"a new file", here / "printer.out", -1},
        {"in a folder that is not there", here / "no-folder" / "printer.out", 152},
        {"a link to nothing", here / "dangling", 152},
    };
    // A fixed umask makes the expected mode independent of the environment: 0666 without the bits
    // of 022 is 0644.
    mode_t umaskWas = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("MAGICITEMS_PRINTER", c.printer.c_str(), 1);
        UnixOpenPrinter();
        unsetenv("MAGICITEMS_PRINTER");
        Platform.WritePrinter = UnixWritePrinter;
        std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 2);
        OutputChoice = OutputToPrinter;
        PressKeys(Script({"2\r\r\r"}));
        // Expected rather than asserted: a failed assertion would leave the function here,
        // skipping the remaining cases and the line that restores the umask.
        EXPECT_EQ(StatusOf(GenerationRun), c.status);
        // Only the printer that could be opened has content to compare. It is the first case, so
        // its items start from Seed.
        if (c.status == -1) {
            EXPECT_EQ(ReadFile(c.printer), ItemListFor(items, 2) + "\r\n");
            EXPECT_EQ(std::filesystem::status(c.printer).permissions(),
                      std::filesystem::perms(0644));
        }
    }
    umask(umaskWas);
    // The failed attempts must not have created the missing folders as a side effect.
    EXPECT_FALSE(std::filesystem::exists(here / "gone"));
    EXPECT_FALSE(std::filesystem::exists(here / "no-folder"));
}

}  // namespace
