// Start-up, the main menu, the farewell, and main menu entry 1 (level picker and roll).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/title_image.h"
#include "flow/level_roll.h"
#include "flow/program.h"
#include "flow/program_state.h"
#include "core/random_source.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"

namespace {

// Each test starts on a freshly installed fake platform, scripts its keys in Fake.keys, and
// afterwards reads the screen and the program's globals. Tests that loop over cases install the
// fake again for each case.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFakePlatform(); }
    // Runs the whole program on the scripted keys; the status it ended with.
    int Run() { return StatusOf([] { RunProgram(); }); }
};

// Looks at the first cell of menu rows 12 to 15 for white on red. The answer is 0 when no entry is
// highlighted and -1 when several are, so a highlight left behind on an old entry fails the
// comparison too.
int HighlightedEntry() {
    int found = 0;
    for (int entry = 1; entry <= 4; ++entry) {
        if (AttributeAt(28, 11 + entry) == CellAttribute(ColourWhite, ColourRed)) found = found ? -1 : entry;
    }
    return found;
}

TEST_F(FlowTest, StartsOnTheTitleScreenWithTheMenu) {
    EXPECT_EQ(Run(), KeysRanDry);  // the script ran dry in the menu
    for (int r = 1; r <= 11; ++r) {
        for (int c = 1; c <= 80; ++c) {
            // A cell is two bytes, character then attribute, and a row is 80 cells or 160 bytes:
            // column 80 of row 11 starts at 10 * 160 + 79 * 2 = 1758.
            int at = (r - 1) * 160 + (c - 1) * 2;
            ASSERT_EQ(ScreenBuffer[at], TitleImage[at]) << c << "," << r;
            ASSERT_EQ(ScreenBuffer[at + 1], TitleImage[at + 1]) << c << "," << r;
        }
    }
    EXPECT_EQ(ScreenText(28, 12, 29), "     Roll for Eldri Items    ");
    EXPECT_EQ(ScreenText(28, 13, 29), "Generate Random Eldri Item(s)");
    EXPECT_EQ(ScreenText(28, 14, 30), "Generate Intelligent Weapon(s)");
    EXPECT_EQ(ScreenText(28, 15, 29), "            Quit             ");
    EXPECT_EQ(HighlightedEntry(), 1);
    EXPECT_EQ(AttributeAt(28, 13), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(ScreenText(35, 24, 16), "QOB Technologies");
    EXPECT_EQ(CurrentCursorShape, CursorHidden);
    // Seeded from the fake's time of day 12:34:56.78, then not drawn from yet.
    EXPECT_EQ(RandomSeed, (56u * 256 + 78) << 16 | (12u * 256 + 34));
}

TEST_F(FlowTest, MenuKeysMoveTheHighlightWithWrapAround) {
    struct Case {
        std::deque<int> keys;
        int entry;
    };
    // Entries count from a start on entry 1. The capitals H and P act as Up and Down, their codes
    // 72 and 80 being the scan codes of those arrows, so P twice reaches entry 3. None of the keys
    // in the last case may move the highlight.
    const Case cases[] = {
        {{KeyUp}, 4},          {{KeyDown}, 2},
        {{KeyDown, KeyDown, KeyDown, KeyDown}, 1},
        {{'H'}, 4},            {{'P', 'P'}, 3},
        {{'x', KeyLeft, 'K', KeyRight, KeyHome, '\x03'}, 1},
    };
    for (const Case& c : cases) {
        InstallFakePlatform();
        Fake.keys = c.keys;
        Run();
        EXPECT_EQ(MenuChoice, c.entry);
        EXPECT_EQ(HighlightedEntry(), c.entry);
    }
}

// The farewell's row and the count of showings at every pause.
std::vector<std::string> FarewellAtPause;
std::vector<int> PresentsAtPause;

TEST_F(FlowTest, QuitTypesTheFarewellAndEndsWithStatusZero) {
    // These vectors outlive the test, so entries from an earlier run in the same process would
    // spoil the count of 36 below.
    FarewellAtPause.clear();
    PresentsAtPause.clear();
    Fake.onSleep = [](int) {
        FarewellAtPause.push_back(ScreenText(1, 3, 35));
        PresentsAtPause.push_back(Fake.presents);
    };
    // Up from entry 1 wraps round to Quit, the fourth entry.
    Fake.keys = {KeyUp, KeyEnter};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreenText(1, 3, 36), "Initiating DOS prompt sequence..... ");
    EXPECT_EQ(RowText(1), std::string(80, ' '));  // cleared, banner gone
    EXPECT_EQ(RowText(24), std::string(80, ' '));
    EXPECT_EQ(AttributeAt(1, 24), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 4);
    EXPECT_EQ(CurrentCursorShape, CursorNormal);
    // One pause for each of the 35 characters, then a longer one before the program ends.
    std::vector<int> expected(35, 130);
    expected.push_back(1000);
    EXPECT_EQ(Fake.pauses, expected);
    // Letter by letter: each is on the screen, and the screen shown, before its pause.
    const std::string farewell = "Initiating DOS prompt sequence.....";
    // Stops the test here on a wrong count, since the loop below indexes both vectors up to 34.
    ASSERT_EQ(FarewellAtPause.size(), 36u);
    for (std::size_t k = 0; k < 35; ++k) {
        std::string typed = farewell.substr(0, k + 1);
        // At k = 2 the row must read "Ini" and then 32 blanks, so a letter typed too early fails
        // as well as one typed too late.
        EXPECT_EQ(FarewellAtPause[k], typed + std::string(35 - typed.size(), ' ')) << k;
        if (k > 0) {
            EXPECT_GT(PresentsAtPause[k], PresentsAtPause[k - 1]) << k;
        }
    }
}

TEST_F(FlowTest, EntriesTwoAndThreeComeBackToTheMenuOnTheSameEntry) {
    Fake.keys = {KeyDown, KeyDown, KeyEnter};
    TypeKeys("\r");  // the count field of entry 3, left empty
    Run();
    EXPECT_EQ(MenuChoice, 3);
    EXPECT_EQ(HighlightedEntry(), 3);
}

TEST_F(FlowTest, LevelPickerKeys) {
    struct Case {
        int level;
        int key;
        int expected;
    };
    // Up and Down step by one and wrap between 1 and 20. Left and Right step by two, because the
    // grid has the odd levels above the even ones, and they stop at the edges: 3 goes left to 1,
    // but 2 stays at 2. Capital H, P, K and M act as the arrows; a small h, Home and Enter leave
    // the level alone.
    const Case cases[] = {
        {1, KeyUp, 20},   {20, KeyDown, 1},  {7, KeyUp, 6},     {7, KeyDown, 8},
        {1, KeyLeft, 1},  {2, KeyLeft, 2},   {3, KeyLeft, 1},   {12, KeyLeft, 10},
        {19, KeyRight, 19}, {20, KeyRight, 20}, {18, KeyRight, 20}, {5, KeyRight, 7},
        {9, 'H', 8},      {9, 'P', 10},      {9, 'K', 7},       {9, 'M', 11},
        {9, 'h', 9},      {9, KeyHome, 9},   {9, KeyEnter, 9},
    };
    for (const Case& c : cases) {
        InstallFakePlatform();
        Level = c.level;
        Fake.keys = {c.key};
        LevelPickerPass();
        EXPECT_EQ(Level, c.expected) << "level " << c.level << " key " << c.key;
    }
}

TEST_F(FlowTest, LevelPickerDrawsTheGridAndHighlightsTheLevel) {
    // Labels are four cells apart from column 20, two levels to a column, so level 14 starts at 20
    // + (14 - 1) / 2 * 4 = 44. The cells at 43 and 48 are checked to show that the highlight does
    // not spill over.
    Level = 14;
    Fake.keys = {'x'};
    LevelPickerPass();
    EXPECT_EQ(ScreenText(27, 12, 25), "Please Select your Level:");
    EXPECT_EQ(ScreenText(20, 14, 40), " 1   3   5   7   9   11  13  15  17  19 ");
    EXPECT_EQ(ScreenText(20, 15, 40), " 2   4   6   8   10  12  14  16  18  20 ");
    EXPECT_EQ(ScreenText(44, 15, 4), " 14 ");
    for (int c = 44; c < 48; ++c) EXPECT_EQ(AttributeAt(c, 15), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(AttributeAt(43, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(AttributeAt(48, 15), CellAttribute(ColourWhite, ColourBlack));
    EXPECT_EQ(ScreenText(35, 24, 16), "QOB Technologies");

    InstallFakePlatform();
    Level = 3;
    Fake.keys = {'x'};
    LevelPickerPass();
    // Level 3 is in the second column, 20 + 4 = 24, and its label " 3 " ends at column 26.
    EXPECT_EQ(AttributeAt(24, 14), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(AttributeAt(27, 14), CellAttribute(ColourWhite, ColourBlack));  // a one-digit label is three cells
}

// What the roll must count from the same seed: one d100 per level, 10 x i per cent.
int ExpectedCount(std::uint32_t seed, int level, std::uint32_t* seedAfter, std::vector<int>* rolls) {
    // Makes the draws ahead of the program and leaves RandomSeed moved on, so the caller must set
    // the seed again before the real roll.
    RandomSeed = seed;
    int count = 0;
    for (int i = 1; i <= level; ++i) {
        rolls->push_back(RandomBelow(100) + 1);
        // A hit adds one: at i = 3 a roll of 30 counts and 31 does not. From i = 10 on, no roll
        // from 1 to 100 can miss.
        count += rolls->back() <= 10 * i;
    }
    *seedAfter = RandomSeed;
    return count;
}

TEST_F(FlowTest, RollMakesOneDrawPerLevelAndShowsTheCount) {
    for (int level : {1, 2, 9, 10, 15, 20}) {
        for (std::uint32_t seed : {1u, 77u, 123456789u, 0xDEADBEEFu}) {
            InstallFakePlatform();
            std::uint32_t seedAfter = 0;
            std::vector<int> rolls;
            int expected = ExpectedCount(seed, level, &seedAfter, &rolls);
            RandomSeed = seed;
            Level = level;
            Fake.keys = {'x'};
            RollItemCount();
            EXPECT_EQ(ItemCount, expected);
            EXPECT_EQ(RandomSeed, seedAfter);  // exactly Level draws
            // Draws 10 and up are certain to succeed, so level 15 gives at least 15 - 9 = 6 items,
            // while below level 10 the count may be 0.
            EXPECT_GE(ItemCount, level >= 10 ? level - 9 : 0);
            EXPECT_LE(ItemCount, level);
            // The record of the roll, which the trace and the JSON read: each roll, its
            // chance and whether it gave an item.
            EXPECT_EQ(CountRoll.level, level);
            ASSERT_EQ(CountRoll.drawCount, level);
            for (int i = 0; i < level; ++i) {
                const CountDraw& draw = CountRoll.draws[i];
                EXPECT_EQ(draw.roll, rolls[static_cast<std::size_t>(i)]) << i;
                // The recorded chance is not capped at 100: the last draw of level 20 records 200.
                EXPECT_EQ(draw.chance, 10 * (i + 1)) << i;
                EXPECT_EQ(draw.succeeded, draw.roll <= 10 * (i + 1)) << i;
            }
            // One pause per draw comes first, so the count of pauses also shows that each level
            // was rolled on its own.
            std::vector<int> pauses(static_cast<std::size_t>(level), 200);
            pauses.insert(pauses.end(), {30, 30, 30, 30});  // then "<CR>" typed
            EXPECT_EQ(Fake.pauses, pauses);

            EXPECT_EQ(ScreenText(30, 13, 23), "Calculating Eldri Items");
            EXPECT_EQ(AttributeAt(30, 13), CellAttribute(ColourLightRed, ColourBlack));
            std::string second = "    for Level " + std::to_string(level) + " PC";
            EXPECT_EQ(ScreenText(30, 14, static_cast<int>(second.size())), second);
            EXPECT_EQ(AttributeAt(30, 14), CellAttribute(ColourLightRed, ColourBlack));
            std::string count = "# of Eldri Items: " + std::to_string(expected);
            // Reads one cell past the number, which must be blank, so a digit left from a longer
            // number would show.
            EXPECT_EQ(ScreenText(32, 16, static_cast<int>(count.size()) + 1), count + " ");
            EXPECT_EQ(AttributeAt(32, 16), CellAttribute(ColourWhite, ColourBlack));
            std::string result = "Your PC has " + std::to_string(expected) + " Eldri Items !";
            EXPECT_EQ(ScreenText(28, 18, static_cast<int>(result.size())), result);
            EXPECT_EQ(ScreenText(75, 23, 4), "<CR>");
            EXPECT_EQ(LastKey, 'x');
        }
    }
}

TEST_F(FlowTest, ArrowAtTheRollsContinueMarkMovesTheMenuOnceItIsBack) {
    // The Up pressed at the continue mark must both end the wait and reach the menu. Were it lost
    // there, the last Enter would open entry 1 again and the program would not quit.
    Fake.keys = {KeyEnter, KeyEnter, KeyUp, KeyEnter};  // entry 1, level 1, Up, Enter
    EXPECT_EQ(Run(), 0);  // Up moved the highlight to Quit

    InstallFakePlatform();
    // With no Enter after the Down, the script runs dry in the menu, which leaves its highlight
    // and the erased mark on screen to be read.
    Fake.keys = {KeyEnter, KeyEnter, KeyDown};
    Run();
    EXPECT_EQ(MenuChoice, 2);
    EXPECT_EQ(HighlightedEntry(), 2);
    EXPECT_EQ(ScreenText(75, 23, 4), "    ");  // the mark is erased
    EXPECT_EQ(ScreenText(35, 24, 16), "QOB Technologies");
}

TEST_F(FlowTest, TheLevelPickedLastIsHighlightedNextTime) {
    // Two Downs go from level 1 to 3, Enter rolls, 'x' passes the continue mark, and the last
    // Enter opens the picker again, where the script runs dry with the grid still showing.
    Fake.keys = {KeyEnter, KeyDown, KeyDown, KeyEnter, 'x', KeyEnter};
    Run();
    EXPECT_EQ(Level, 3);
    EXPECT_EQ(AttributeAt(24, 14), CellAttribute(ColourWhite, ColourRed));  // " 3 " highlighted on the second visit
    EXPECT_EQ(ScreenText(27, 12, 25), "Please Select your Level:");
}

}  // namespace
