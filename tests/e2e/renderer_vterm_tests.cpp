// Whatever the renderer sends, a real terminal emulator must end up showing the screen
// buffer: every glyph, colour and blink bit, after any sequence of changes.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "tablefile/cp437.h"
#include "platform/unix/renderer.h"
#include "tablefile/utf8.h"
#include "terminal_session.h"

namespace {

// The PC's colour number of a palette colour; -1 for any other.
int DosColour(const VTermColor& colour) {
    return VTERM_COLOR_IS_INDEXED(&colour) ? AnsiToDos(colour.indexed.idx) : -1;
}

char32_t FirstCodePoint(std::string_view utf8) { return DecodeUtf8(utf8).at(0); }

class RendererOnATerminal : public ::testing::Test {
protected:
    void SetUp() override {
        terminal = vterm_new(25, 80);
        vterm_set_utf8(terminal, 1);
        screen = vterm_obtain_screen(terminal);
        vterm_screen_reset(screen, 1);
        for (int i = 0; i < ScreenBytes; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x0F;
        }
    }
    void TearDown() override { vterm_free(terminal); }

    void Show(int column, int row, CursorShape shape) {
        std::string out;
        RenderScreen(renderer, cells, column, row, shape, 0, out);
        vterm_input_write(terminal, out.data(), out.size());
    }

    void ExpectTerminalShowsBuffer(int column, int row) {
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                VTermScreenCell cell;
                ASSERT_TRUE(vterm_screen_get_cell(screen, VTermPos{r, c}, &cell));
                int at = r * 160 + c * 2;
                char32_t expected = FirstCodePoint(GlyphFor(cells[at], true));
                char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
                ASSERT_EQ(shown, expected) << "cell " << c + 1 << "," << r + 1;
                if (renderer.monochrome) {
                    ExpectMonochromeCell(cell, cells[at + 1]);
                    if (HasFatalFailure()) return;
                    continue;
                }
                ASSERT_EQ(DosColour(cell.fg), cells[at + 1] & 15) << c + 1 << "," << r + 1;
                ASSERT_EQ(DosColour(cell.bg), (cells[at + 1] >> 4) & 7) << c + 1 << "," << r + 1;
                ASSERT_EQ(cell.attrs.blink != 0, (cells[at + 1] & 0x80) != 0);
            }
        }
        VTermPos cursor;
        vterm_state_get_cursorpos(vterm_obtain_state(terminal), &cursor);
        EXPECT_EQ(cursor.col + 1, column);
        EXPECT_EQ(cursor.row + 1, row);
    }

    // No colour at all, and the style the attribute stands for.
    static void ExpectMonochromeCell(const VTermScreenCell& cell, int attribute) {
        SCOPED_TRACE("attribute " + std::to_string(attribute));
        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
        int style = MonochromeStyle(attribute);
        ASSERT_EQ(cell.attrs.bold != 0, (style & MonoBright) != 0);
        ASSERT_EQ(cell.attrs.underline != 0, (style & MonoUnderline) != 0);
        ASSERT_EQ(cell.attrs.reverse != 0, (style & MonoReverse) != 0);
        ASSERT_EQ(cell.attrs.blink != 0, (style & MonoBlink) != 0);
    }

    // Rounds of a few runs of changed cells, some as long as a row, some a single cell,
    // the last cell of the screen among them now and then; after each the terminal must
    // show the buffer.
    void ShowRandomChanges(unsigned seed) {
        std::mt19937 random(seed);
        Show(1, 1, CursorHidden);
        ExpectTerminalShowsBuffer(1, 1);
        for (int round = 0; round < 60; ++round) {
            int runs = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < runs; ++k) {
                int start = static_cast<int>(random() % 2000);
                if (round % 7 == 0) start = 1999;
                int length = 1 + static_cast<int>(random() % (round % 3 == 0 ? 120 : 5));
                for (int i = start; i < start + length && i < 2000; ++i) {
                    cells[i * 2] = static_cast<std::uint8_t>(random());
                    cells[i * 2 + 1] = static_cast<std::uint8_t>(random());
                }
            }
            int column = 1 + static_cast<int>(random() % 80), row = 1 + static_cast<int>(random() % 25);
            Show(column, row, static_cast<CursorShape>(random() % 3));
            ExpectTerminalShowsBuffer(column, row);
            if (HasFatalFailure()) return;
        }
    }

    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
    Renderer renderer;
    std::uint8_t cells[ScreenBytes];
};

TEST_F(RendererOnATerminal, RandomChangesAlwaysEndOnTheBuffer) { ShowRandomChanges(20261223); }

// Without colours every attribute change is a change of style, each part turned on and off
// on its own: a terminal must end on the right style in every cell all the same.
TEST_F(RendererOnATerminal, InMonochromeRandomChangesEndOnTheStyles) {
    renderer.monochrome = true;
    ShowRandomChanges(20261224);
}

// Unchanged cells between two changes may be sent again instead of moved over, but only
// those of the row the terminal's cursor is on. The screen is filled with text of one
// colour, so that resending is the shorter way and each cell differs from its neighbours.
TEST_F(RendererOnATerminal, UnchangedCellsAreResentOnlyOnTheCursorsRow) {
    struct Change {
        int column, row;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"a gap of one cell on a row", {{5, 3}, {7, 3}}},
        {"a gap of three cells on a row", {{10, 8}, {14, 8}}},
        {"the next change on the next row, further right", {{5, 3}, {7, 4}}},
        {"the next change on a row far below, further right", {{20, 2}, {23, 24}}},
        {"the last cell of a row, then the next row", {{79, 10}, {2, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < ScreenBytes; i += 2) {
            cells[i] = static_cast<std::uint8_t>('A' + (i / 2) % 23);
            cells[i + 1] = 0x07;
        }
        InvalidateRenderer(renderer);
        Show(1, 1, CursorHidden);
        for (const Change& change : c.changes) {
            cells[((change.row - 1) * 80 + change.column - 1) * 2] = '#';
        }
        Show(1, 1, CursorHidden);
        ExpectTerminalShowsBuffer(1, 1);
        if (HasFatalFailure()) return;
    }
}

TEST_F(RendererOnATerminal, RepaintAfterSomeoneElseWroteOnTheTerminal) {
    cells[0] = 'A';
    Show(2, 1, CursorNormal);
    const char noise[] = "\x1b[5;5Hnoise\x1b[31m more";
    vterm_input_write(terminal, noise, sizeof noise - 1);
    InvalidateRenderer(renderer);
    Show(2, 1, CursorNormal);
    ExpectTerminalShowsBuffer(2, 1);
}

}  // namespace
