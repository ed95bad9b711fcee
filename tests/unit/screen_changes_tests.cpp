// The rows and columns that changed between what a display shows and the screen buffer:
// a display that sends only those must never miss a changed cell, and should send few
// unchanged ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/shared/screen_changes.h"

namespace {

// Checks ChangedBlocks by comparing two screen buffers that differ only at chosen cells. Each case
// lists the cells to alter and the blocks expected back, in order from the top row down. The
// single parameterised test starts from identical buffers, alters one of them, and compares the
// count and then every edge.
struct Cell {
    int column, row;  // 0-based
    bool attribute;   // change the attribute byte instead of the character
};

struct Case {
    const char* what;
    std::vector<Cell> changed;
    // Rows come first and all edges are inclusive and 0-based: {7, 9, 3, 70} is rows 7 to 9,
    // columns 3 to 70.
    std::vector<ChangedBlock> blocks;
};

// GoogleTest finds this by argument type and names a failing case by its description.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ChangedBlocksTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChangedBlocksTest, CoverEveryChangedCellInBlocksOfAdjacentRows) {
    std::vector<std::uint8_t> shown(ScreenBytes, 0x20), screen(ScreenBytes, 0x20);
    for (const Cell& cell : GetParam().changed) {
        // Two bytes a cell, character then attribute: the colour of column 79, row 24 is byte (24
        // * 80 + 79) * 2 + 1 = 3999, the buffer's last.
        int at = (cell.row * ScreenColumns + cell.column) * 2 + (cell.attribute ? 1 : 0);
        screen[at] = 0x41;
    }
    ChangedBlock blocks[MaxChangedBlocks];
    int count = ChangedBlocks(shown.data(), screen.data(), blocks);
    // A wrong count must end the test here, since the loop indexes the expected blocks by it.
    ASSERT_EQ(count, static_cast<int>(GetParam().blocks.size()));
    for (int i = 0; i < count; ++i) {
        const ChangedBlock& want = GetParam().blocks[static_cast<std::size_t>(i)];
        EXPECT_EQ(blocks[i].top, want.top) << i;
        EXPECT_EQ(blocks[i].bottom, want.bottom) << i;
        EXPECT_EQ(blocks[i].left, want.left) << i;
        EXPECT_EQ(blocks[i].right, want.right) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ChangedBlocksTest,
    ::testing::Values(
        Case{"nothing", {}, {}},
        Case{"first cell", {{0, 0, false}}, {{0, 0, 0, 0}}},
        Case{"last cell, its colour only", {{79, 24, true}}, {{24, 24, 79, 79}}},
        Case{"two cells of a row", {{5, 3, false}, {60, 3, true}}, {{3, 3, 5, 60}}},
        Case{"adjacent rows join, their columns widen",
             {{10, 7, false}, {3, 8, false}, {70, 9, true}},
             {{7, 9, 3, 70}}},
        Case{"an unchanged row parts them (the menu highlight moving)",
             {{27, 11, true}, {27, 13, true}},
             {{11, 11, 27, 27}, {13, 13, 27, 27}}},
        Case{"rows apart, the last row among them",
             {{0, 0, false}, {1, 2, false}, {2, 4, true}, {79, 24, false}},
             {{0, 0, 0, 0}, {2, 2, 1, 1}, {4, 4, 2, 2}, {24, 24, 79, 79}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
