// The line editor of the count and file name prompts: what a key script leaves in the
// buffer, where the caret ends, when the field beeps, and what the field shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/edit_field.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

struct FieldCase {
    const char* name;
    AcceptedCharacters accepted;
    std::vector<int> keys;
    std::string text;
    int caret;
    int bells;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// The two fields as the generation run uses them.
int FieldColumn(AcceptedCharacters accepted) { return accepted == EditDigits ? 50 : 38; }
int FieldWidth(AcceptedCharacters accepted) { return accepted == EditDigits ? 2 : 8; }

std::string RunField(const FieldCase& c) {
    PressKeys(c.keys);
    Text typed = EditField(FieldColumn(c.accepted), 15, FieldWidth(c.accepted), c.accepted);
    return std::string(TextView(typed));
}

class EditFieldTest : public ::testing::TestWithParam<FieldCase> {
protected:
    void SetUp() override {
        InstallFakePlatform();
        SetColours(4, 0);
    }
};

TEST_P(EditFieldTest, ScriptLeavesTextCaretAndBells) {
    const FieldCase& c = GetParam();
    LastKey = 99;
    EXPECT_EQ(RunField(c), c.text);
    // The caret is where the cursor was put for the Enter that ended the field.
    EXPECT_EQ(CursorColumn, FieldColumn(c.accepted) + c.caret);
    EXPECT_EQ(CursorRow, 15);
    EXPECT_EQ(Fake.bells, c.bells);
    // Two pauses of 10 ms are the two tones of each beep, and nothing else pauses.
    EXPECT_EQ(Fake.pauses, std::vector<int>(static_cast<std::size_t>(2 * c.bells), 10));
    EXPECT_TRUE(Fake.keys.empty()) << "the field read past its Enter or stopped short";
    EXPECT_EQ(LastKey, 99) << "fields leave LastKey to the menus and waits";
}

const FieldCase FieldCases[] = {
    {"EnterAtOnce", EditDigits, Script({"\r"}), "", 0, 0},
    {"SevenLeftOne", EditDigits, Script({"7", KeyLeft, "1\r"}), "17", 1, 0},
    {"TwoDigits", EditDigits, Script({"42\r"}), "42", 2, 0},
    {"ThirdDigitBeeps", EditDigits, Script({"123\r"}), "12", 2, 1},
    {"RefusedCharacterInFullFieldBeeps", EditDigits, Script({"12!\r"}), "12", 2, 1},
    {"RefusedCharactersInOpenFieldAreSilent", EditDigits, Script({"1!a \r"}), "1", 1, 0},
    {"ControlCharactersAreIgnored", EditDigits, Script({"1", 3, 27, 9, "\r"}), "1", 1, 0},
    {"BackspaceAtStartChangesNothing", EditDigits, Script({"12", KeyHome, "\b\r"}), "12", 0, 0},
    {"DelAtEndChangesNothing", EditDigits, Script({"12", KeyDel, "\r"}), "12", 2, 0},
    {"BackspaceWorksInFullField", EditDigits, Script({"12\b3\r"}), "13", 2, 0},
    {"BackspaceTakesTheCharacterBeforeTheCaret", EditDigits, Script({"12", KeyLeft, "\b\r"}), "2", 0, 0},
    {"DelTakesTheCharacterAfterTheCaret", EditDigits, Script({"12", KeyHome, KeyDel, "\r"}), "2", 0, 0},
    {"HomeEndAndLeftWorkInFullField", EditDigits, Script({"12", KeyHome, KeyEnd, KeyLeft, "\r"}), "12", 1, 0},
    {"InsertInFront", EditDigits, Script({"5", KeyHome, "4\r"}), "45", 1, 0},
    {"InsertIntoFullFieldBeepsAndKeepsIt", EditDigits, Script({"12", KeyHome, "3\r"}), "12", 0, 1},
    {"RightStopsAtTheEnd", EditDigits, Script({"5", KeyRight, KeyRight, "\r"}), "5", 1, 0},
    {"LeftStopsAtTheStart", EditDigits, Script({KeyLeft, KeyLeft, "3\r"}), "3", 1, 0},
    {"OtherExtendedKeysDoNothing", EditDigits, Script({"1", KeyUp, KeyDown, "2\r"}), "12", 2, 0},
    {"ExtendedKeysInFullFieldDoNotBeep", EditDigits, Script({"12", KeyUp, KeyExtended + 59, "\r"}), "12", 2, 0},
    // Plain K and M share their codes with Left and Right; a field must tell them apart.
    {"PlainKIsNoLeftArrow", EditDigits, Script({"1", 'K', "2\r"}), "12", 2, 0},
    {"PlainKInNameFieldIsALetter", EditName, Script({"ab", 'K', 'M', "\r"}), "abKM", 4, 0},
    {"LettersAndDigits", EditName, Script({"aZ09xY\r"}), "aZ09xY", 6, 0},
    {"PunctuationAndSpaceRefused", EditName, Script({"a.b-c d_\r"}), "abcd", 4, 0},
    {"CodePageLettersRefused", EditName, Script({"a", 0x82, 0xE1, 0x8E, "b\r"}), "ab", 2, 0},
    {"NinthCharacterBeeps", EditName, Script({"ABCDEFGHI\r"}), "ABCDEFGH", 8, 1},
    {"EachRefusedKeyOfFullFieldBeeps", EditName, Script({"ABCDEFGH", "I.", 0x82, "\r"}), "ABCDEFGH", 8, 3},
    {"FullNameFieldEditedInTheMiddle", EditName,
     Script({"ABCDEFGH", KeyLeft, KeyLeft, "\b", KeyLeft, KeyDel, "x\r"}), "ABCDxGH", 5, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditFieldTest, ::testing::ValuesIn(FieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return std::string(info.param.name);
                         });

// What the field shows while it waits for each key: the buffer, then blanks to exactly
// the width, in the colours set by the caller, with the cursor at the caret.
struct DisplayCase {
    const char* name;
    AcceptedCharacters accepted;
    std::vector<int> keys;
    std::vector<std::string> shown;  // the field at each key read
    std::vector<int> carets;         // the caret at each key read
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class EditFieldDisplayTest : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override { InstallFakePlatform(); }
};

TEST_P(EditFieldDisplayTest, ShowsExactlyTheWidthAtEveryKey) {
    const DisplayCase& c = GetParam();
    int column = FieldColumn(c.accepted);
    int width = FieldWidth(c.accepted);
    // Leftovers all around the field, so that every cell the field owns must be written
    // and none beside it may be.
    SetColours(14, 1);
    MoveCursor(column - 2, 15);
    PutText(std::string(static_cast<std::size_t>(width + 4), '#'));
    SetColours(4, 0);
    RecordKeyReads();
    PressKeys(c.keys);
    EditField(column, 15, width, c.accepted);

    ASSERT_EQ(KeyReads.size(), c.shown.size());
    for (std::size_t i = 0; i < KeyReads.size(); ++i) {
        const KeyRead& read = KeyReads[i];
        SCOPED_TRACE("key read " + std::to_string(i));
        EXPECT_EQ(TextIn(read, column, 15, width), c.shown[i]);
        for (int cell = column; cell < column + width; ++cell) EXPECT_EQ(AttributeIn(read, cell, 15), CellAttribute(ColourRed, ColourBlack));
        EXPECT_EQ(TextIn(read, column - 2, 15, 2), "##");
        EXPECT_EQ(TextIn(read, column + width, 15, 2), "##");
        EXPECT_EQ(AttributeIn(read, column + width, 15), CellAttribute(ColourYellow, ColourBlue));
        EXPECT_EQ(read.cursorColumn, column + c.carets[i]);
        EXPECT_EQ(read.cursorRow, 15);
    }
}

const DisplayCase DisplayCases[] = {
    {"DigitsTypedAndRemoved", EditDigits, Script({"12", KeyHome, KeyDel, "\b\r"}),
     {"  ", "1 ", "12", "12", "2 ", "2 "}, {0, 1, 2, 0, 0, 0}},
    {"FreedCellsBlankedAfterBackspace", EditName, Script({"abc\b\b\r"}),
     {"        ", "a       ", "ab      ", "abc     ", "ab      ", "a       "}, {0, 1, 2, 3, 2, 1}},
    {"FullFieldKeepsItsTextThroughABeep", EditName, Script({"ABCDEFGH!", KeyHome, "\r"}),
     {"        ", "A       ", "AB      ", "ABC     ", "ABCD    ", "ABCDE   ", "ABCDEF  ",
      "ABCDEFG ", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0}},
};

INSTANTIATE_TEST_SUITE_P(Screens, EditFieldDisplayTest, ::testing::ValuesIn(DisplayCases),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EditFieldBreak, CtrlBreakStopsTheFieldAtItsNextRedraw) {
    InstallFakePlatform();
    SetColours(4, 0);
    PressKeys(Script({"1"}));
    Fake.breakPending = true;
    EXPECT_EQ(StatusOf([] { EditField(50, 15, 2, EditDigits); }), 255);
    EXPECT_EQ(ScreenText(50, 15, 2), "^C");
}

}  // namespace
