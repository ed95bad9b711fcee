// The screen model against its buffer: writing, wrapping, scrolling, restoring, typing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "data/title_image.h"
#include "items/item_tables.h"
#include "core/run_error.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFakePlatform(); }
};

TEST_F(ScreenTest, PutTextWritesInCurrentColoursAndMovesTheCursor) {
    SetColours(12, 4);
    MoveCursor(10, 5);
    PutText("Hi");
    PutNumber(407);
    EXPECT_EQ(ScreenText(10, 5, 5), "Hi407");
    EXPECT_EQ(AttributeAt(10, 5), CellAttribute(ColourLightRed, ColourRed));
    EXPECT_EQ(AttributeAt(14, 5), CellAttribute(ColourLightRed, ColourRed));
    EXPECT_EQ(AttributeAt(15, 5), CellAttribute(ColourWhite, ColourBlack));  // untouched cell
    EXPECT_EQ(CursorColumn, 15);
    EXPECT_EQ(CursorRow, 5);
}

TEST_F(ScreenTest, FourControlCodesAreActedOnAndTheRestShownAsGlyphs) {
    MoveCursor(5, 3);
    PutText(std::string("ab\x07", 3));
    EXPECT_EQ(CursorColumn, 7);  // the bell leaves the cursor where it is
    PutText("\x08\x08X");        // two steps left, then overwrite
    EXPECT_EQ(ScreenText(5, 3, 2), "Xb");
    PutText("\n");
    EXPECT_EQ(CursorColumn, 6);
    EXPECT_EQ(CursorRow, 4);
    PutText("\rY");
    EXPECT_EQ(CharAt(1, 4), 'Y');
    PutText(std::string("\x01\x1a\x1b\x7f\x00", 5));
    EXPECT_EQ(ScreenText(2, 4, 5), std::string("\x01\x1a\x1b\x7f\x00", 5));
    FlushScreen();
    EXPECT_EQ(Fake.bells, 1);
}

TEST_F(ScreenTest, BackspaceStopsAtColumnOne) {
    MoveCursor(1, 9);
    PutText("\x08");
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 9);
}

TEST_F(ScreenTest, TextWrapsAtColumnEightyAndScrollsBelowRowTwentyFive) {
    MoveCursor(79, 3);
    PutText("abc");
    EXPECT_EQ(ScreenText(79, 3, 2), "ab");
    EXPECT_EQ(CharAt(1, 4), 'c');

    MoveCursor(1, 1);
    PutText("top");
    MoveCursor(1, 25);
    PutText("bottom");
    SetColours(15, 4);
    MoveCursor(80, 25);
    PutText("Z");  // the last cell: the screen scrolls up one row
    EXPECT_EQ(ScreenText(1, 24, 6), "bottom");
    EXPECT_EQ(CharAt(80, 24), 'Z');
    EXPECT_EQ(RowText(25), std::string(80, ' '));
    EXPECT_EQ(AttributeAt(1, 25), CellAttribute(ColourWhite, ColourRed));  // the new row is blank in the current colours
    EXPECT_NE(ScreenText(1, 1, 3), "top");
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 25);
}

TEST_F(ScreenTest, EndLineAndClearScreen) {
    MoveCursor(40, 7);
    EndLine();
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 8);
    SetColours(4, 4);
    ClearScreen();
    EXPECT_EQ(AttributeAt(80, 25), CellAttribute(ColourRed, ColourRed));
    EXPECT_EQ(CharAt(80, 25), ' ');
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 1);
}

// Every cell of a full screen, the first rows and columns as much as the last, is
// blanked in the colours of the moment.
TEST_F(ScreenTest, ClearScreenBlanksEveryCell) {
    for (int cell = 0; cell < ScreenBytes / 2; ++cell) {
        ScreenBuffer[2 * cell] = static_cast<std::uint8_t>('A' + cell % 26);
        ScreenBuffer[2 * cell + 1] = static_cast<std::uint8_t>(CellAttribute(ColourYellow, ColourBlue));
    }
    SetColours(ColourLightGreen, ColourMagenta);
    ClearScreen();
    int wrong = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            bool blank = CharAt(column, row) == ' ' &&
                         AttributeAt(column, row) == CellAttribute(ColourLightGreen, ColourMagenta);
            if (!blank && wrong++ < 5) ADD_FAILURE() << "cell " << column << "," << row << " not cleared";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ScreenTest, TitleImageKeepsItsBlankAreasAndUsesOnlyTheBannerLooks) {
    auto cell = [](int c, int r) { return (r - 1) * 160 + (c - 1) * 2; };
    int drops = 0, melts = 0;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            std::uint8_t ch = TitleImage[cell(c, r)];
            std::uint8_t attribute = TitleImage[cell(c, r) + 1];
            bool blankArea = r >= 15 || (r >= 12 && c >= 12 && c <= 72);
            if (ch == ' ') {
                EXPECT_EQ(attribute, CellAttribute(ColourWhite, ColourBlack)) << c << "," << r;
                continue;
            }
            EXPECT_FALSE(blankArea) << "art at " << c << "," << r;
            EXPECT_TRUE(ch == 0xDB || ch == 0xDC || ch == 0xDF || ch == 0xDD || ch == 0xDE);
            EXPECT_TRUE(attribute == CellAttribute(ColourDarkGrey, ColourBlack) || attribute == CellAttribute(ColourDarkGrey, ColourRed) || attribute == CellAttribute(ColourRed, ColourBlack));
            drops += attribute == CellAttribute(ColourRed, ColourBlack);
            melts += attribute == CellAttribute(ColourDarkGrey, ColourRed);
        }
    }
    EXPECT_GT(drops, 10);
    EXPECT_GT(melts, 10);
}

// Each stretch restores exactly its leading bytes and leaves the rest as it was.
TEST_F(ScreenTest, RestoreStretchesStopAtTheirLastCell) {
    struct Stretch {
        int named;  // the program's name for it
        int bytes;
        int lastColumn, lastRow;  // the last cell restored
    };
    const Stretch stretches[] = {
        {TitleScreen, 4000, 80, 25},      {RowsTo23, 3680, 80, 23},
        {RowsTo20, 3200, 80, 20},         {RowsTo19Column60, 3000, 60, 19},
        {RowsTo18Column40, 2800, 40, 18}, {RowsTo17Column20, 2600, 20, 17},
        {RowsTo15, 2400, 80, 15},         {RowsTo13Column65, 2050, 65, 13},
    };
    for (const Stretch& s : stretches) {
        EXPECT_EQ(s.named, s.bytes);
        SetColours(14, 1);
        ClearScreen();
        for (int r = 1; r <= 25; ++r) {
            MoveCursor(1, r);
            PutText(std::string(r == 25 ? 79 : 80, 'x'));
        }
        MoveCursor(33, 9);
        RestoreScreen(s.bytes);
        int lastIndex = (s.lastRow - 1) * 80 + s.lastColumn;  // 1-based cell number
        EXPECT_EQ(lastIndex * 2, s.bytes);
        EXPECT_EQ(CharAt(s.lastColumn, s.lastRow), static_cast<char>(TitleImage[s.bytes - 2]));
        EXPECT_EQ(AttributeAt(s.lastColumn, s.lastRow), CellAttribute(ColourWhite, ColourBlack)) << s.bytes;
        if (s.bytes < 4000) {
            int next = lastIndex;  // 0-based index of the first cell left alone
            EXPECT_EQ(CharAt(next % 80 + 1, next / 80 + 1), 'x') << s.bytes;
            EXPECT_EQ(AttributeAt(next % 80 + 1, next / 80 + 1), CellAttribute(ColourYellow, ColourBlue)) << s.bytes;
        }
        EXPECT_EQ(CursorColumn, 33);
        EXPECT_EQ(CursorRow, 9);
        EXPECT_EQ(Foreground, 14);
        EXPECT_EQ(Background, 1);
    }
}

TEST_F(ScreenTest, FooterStaysBehindEveryStretchButTheWholeScreen) {
    RestoreScreen(TitleScreen);
    DrawFooter();
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 25);
    EXPECT_EQ(ScreenText(35, 24, 16), "QOB Technologies");
    EXPECT_EQ(AttributeAt(1, 24), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(AttributeAt(79, 24), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(AttributeAt(80, 24), CellAttribute(ColourWhite, ColourBlack));  // column 80 of the footer row is not written
    TypeText(75, 23, "<CR>", 15, 0, 0, 0);
    RestoreScreen(RowsTo19Column60);
    EXPECT_EQ(ScreenText(75, 23, 4), "<CR>");
    EXPECT_EQ(ScreenText(35, 24, 16), "QOB Technologies");
}

TEST_F(ScreenTest, TypeTextTypesLetterByLetterWithTheTypingCursor) {
    HideCursor();
    TypeText(20, 15, "abc", 4, 0, 40, 700);
    EXPECT_EQ(ScreenText(20, 15, 3), "abc");
    EXPECT_EQ(AttributeAt(22, 15), CellAttribute(ColourRed, ColourBlack));
    EXPECT_EQ(Fake.pauses, (std::vector<int>{40, 40, 40, 700}));
    ASSERT_EQ(Fake.shapesShown.size(), 4u);
    EXPECT_EQ(Fake.shapesShown[0], CursorTyping);  // shown while typing
    EXPECT_EQ(Fake.shapesShown[3], CursorHidden);  // and hidden for the pause after
    EXPECT_EQ(CurrentCursorShape, CursorHidden);
    EXPECT_EQ(CursorColumn, 23);
    EXPECT_EQ(Foreground, 4);
}

TEST_F(ScreenTest, TypeTextOfAnEmptyTextStillShowsTheCursorAndWaits) {
    TypeText(1, 3, "", 15, 0, 130, 1000);
    EXPECT_EQ(Fake.pauses, std::vector<int>{1000});
    EXPECT_EQ(CurrentCursorShape, CursorHidden);
}

TEST_F(ScreenTest, LongestItemTypedFromItsPlaceEndsOnRowEighteenWithoutScrolling) {
    RestoreScreen(TitleScreen);
    TypeText(29, 15, std::string(300, 'w'), 4, 0, 0, 0);  // cut at 255
    EXPECT_EQ(CursorRow, 18);
    EXPECT_EQ(CursorColumn, (28 + 255) % 80 + 1);
    EXPECT_EQ(CharAt(43, 18), 'w');
    EXPECT_EQ(CharAt(44, 18), ' ');
    EXPECT_EQ(CharAt(1, 19), ' ');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&TitleImage[0]), 2),
              std::string(reinterpret_cast<const char*>(&ScreenBuffer[0]), 2));
}

TEST_F(ScreenTest, BeepRingsTheBellOnceForItsTwoTones) {
    Beep();
    EXPECT_EQ(Fake.bells, 1);
    EXPECT_EQ(Fake.pauses, (std::vector<int>{10, 10}));
    Beep();
    EXPECT_EQ(Fake.bells, 2);
}

TEST_F(ScreenTest, ReadCharLeavesTheScanCodeOfAnExtendedKeyWaiting) {
    Fake.keys = {KeyUp, 'a', KeyDown};
    EXPECT_EQ(ReadChar(), 0);
    EXPECT_EQ(ReadChar(), KeyCodeUp);  // the waiting scan code, not the next key
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadChar(), 0);
    EXPECT_EQ(ReadKeyCode(), KeyCodeDown);  // a read of the other kind takes it as well
    EXPECT_TRUE(Fake.keys.empty());
}

TEST_F(ScreenTest, ReadingAKeyShowsTheScreenFirst) {
    Fake.keys = {'x'};
    int before = Fake.presents;
    ReadChar();
    EXPECT_EQ(Fake.presents, before + 1);
}

TEST_F(ScreenTest, CtrlBreakWritesCaretCAtTheCursorAndEndsWith255) {
    SetColours(15, 4);
    MoveCursor(10, 20);
    Fake.breakPending = true;
    Fake.keys = {'a', 'b'};
    EXPECT_EQ(StatusOf([] { PutText("never"); }), 255);
    EXPECT_EQ(ScreenText(10, 20, 7), "^C     ");
    EXPECT_EQ(AttributeAt(10, 20), CellAttribute(ColourWhite, ColourRed));
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 21);
    EXPECT_TRUE(Fake.keys.empty());  // the keyboard buffer is emptied

    InstallFakePlatform();
    Fake.keys = {KeyBreak};
    EXPECT_EQ(StatusOf([] { ReadKeyCode(); }), 255);
    EXPECT_EQ(ScreenText(1, 1, 2), "^C");
}

TEST_F(ScreenTest, HangUpAtAKeyReadEndsWith129) {
    Fake.keys = {KeyHangUp};
    EXPECT_EQ(StatusOf([] { ReadChar(); }), 129);
}

TEST_F(ScreenTest, RunErrorWritesItsMessageAtTheCursorAndExitsWithTheNumber) {
    MoveCursor(5, 22);
    int status = StatusOf([] { CheckResult(2); });
    EXPECT_EQ(status, 2);
    std::string message = ScreenText(5, 22, 32);
    EXPECT_EQ(message.substr(0, 24), "Runtime error 002 at 000");
    EXPECT_EQ(message[25], ':');
    EXPECT_EQ(message[30], '.');
    EXPECT_EQ(CursorColumn, 1);
    EXPECT_EQ(CursorRow, 23);
    // The platform is handed the message as the screen shows it, without its line end.
    EXPECT_EQ(Fake.runErrorMessage, message.substr(0, 31));
    Fake.runErrorMessage.clear();
    EXPECT_EQ(StatusOf([] { CheckResult(0); }), -1);
    EXPECT_EQ(Fake.runErrorMessage, "");
}

TEST_F(ScreenTest, RunErrorLocationNamesTheModuleAndLineOfTheFailingCall) {
    // Two calls on two lines: each names its own line, and a call that gives no module,
    // as from this file, which does no input or output of the program's own, is module
    // 0; a call that gives one is shown with it.
    unsigned firstLine = 0, secondLine = 0;
    auto failAt = [&](int which) {
        InstallFakePlatform();
        StatusOf([&] {
            if (which == 0) { firstLine = __LINE__; CheckResult(101); }
            if (which == 1) { secondLine = __LINE__; CheckResult(101); }
            if (which == 2) { secondLine = __LINE__; CheckResult(101, ModuleItemTables); }
        });
        return ScreenText(1, 1, 31);
    };
    char expected[40];
    std::string first = failAt(0);
    std::snprintf(expected, sizeof expected, "Runtime error 101 at 0000:%04X.", firstLine);
    EXPECT_EQ(first, expected);
    std::string second = failAt(1);
    std::snprintf(expected, sizeof expected, "Runtime error 101 at 0000:%04X.", secondLine);
    EXPECT_EQ(second, expected);
    EXPECT_NE(first, second);
    std::string third = failAt(2);
    std::snprintf(expected, sizeof expected, "Runtime error 101 at 0007:%04X.", secondLine);
    EXPECT_EQ(third, expected);
}

TEST_F(ScreenTest, RunErrorMessageKeepsTheColoursOfEveryCellItIsWrittenOver) {
    // As after the output menu: white on red is current, the message lands over the
    // banner's cells and blank ones, and its line end scrolls the screen at the bottom.
    for (int row : {9, 25}) {
        InstallFakePlatform();
        RestoreScreen(TitleScreen);
        SetColours(ColourWhite, ColourRed);
        MoveCursor(1, row);
        std::uint8_t before[ScreenColumns];
        for (int column = 1; column <= ScreenColumns; ++column) before[column - 1] = AttributeAt(column, row);
        ASSERT_EQ(StatusOf([] { RunError(2); }), 2);
        int shownRow = row == 25 ? 24 : row;
        EXPECT_EQ(ScreenText(1, shownRow, 21), "Runtime error 002 at ") << row;
        for (int column = 1; column <= ScreenColumns; ++column) {
            EXPECT_EQ(AttributeAt(column, shownRow), before[column - 1]) << column << "," << row;
        }
        // Whatever row the line end brings in takes no colours of the message's.
        EXPECT_EQ(AttributeAt(1, 25), CellAttribute(ColourWhite, ColourBlack)) << row;
        EXPECT_EQ(Foreground, ColourWhite);
        EXPECT_EQ(Background, ColourRed);
    }
}

}  // namespace
