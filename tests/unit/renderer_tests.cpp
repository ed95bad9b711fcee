// The renderer sends only what changed, in as few bytes as it can.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tablefile/cp437.h"
#include "platform/unix/renderer.h"
#include "tablefile/utf8.h"

namespace {

struct Screen {
    std::uint8_t cells[ScreenBytes];
    Screen() {
        for (int i = 0; i < ScreenBytes; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x0F;
        }
    }
    void Put(int column, int row, const char* text, std::uint8_t attribute) {
        for (int i = 0; text[i]; ++i) {
            int at = (row - 1) * 160 + (column - 1 + i) * 2;
            cells[at] = static_cast<std::uint8_t>(text[i]);
            cells[at + 1] = attribute;
        }
    }
};

std::string Render(Renderer& r, const Screen& s, int column = 1, int row = 1,
                   CursorShape shape = CursorHidden, int bells = 0) {
    std::string out;
    RenderScreen(r, s.cells, column, row, shape, bells, out);
    return out;
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

TEST(Renderer, FirstRenderPaintsEveryCellWithAutowrapOff) {
    Renderer r;
    Screen s;
    s.Put(1, 1, "\xdb\xdf", 0x48);
    std::string out = Render(r, s);
    EXPECT_EQ(out.rfind("\x1b[?7l", 0), 0u);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;90;41m\xe2\x96\x88\xe2\x96\x80"), std::string::npos);
    EXPECT_EQ(Count(out, " "), 1998u);
    // One row after the other with no moves: the cursor follows the cells, and each new
    // row starts with one move.
    EXPECT_EQ(Count(out, "H"), 1u + 24u + 1u);
}

TEST(Renderer, SecondRenderWithoutChangeSendsNothing) {
    Renderer r;
    Screen s;
    Render(r, s, 5, 5, CursorNormal);
    EXPECT_EQ(Render(r, s, 5, 5, CursorNormal), "");
}

TEST(Renderer, OnlyChangedCellsAreSent) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Put(10, 12, "ab", 0x0F);
    s.Put(15, 12, "c", 0x4F);
    std::string out = Render(r, s, 1, 25, CursorHidden);
    // The three unchanged spaces cost less sent again than moved over, the colour change
    // for the "c" counted in.
    EXPECT_EQ(out, "\x1b[12;10Hab   \x1b[41mc\x1b[25;1H");
}

TEST(Renderer, UnchangedCellsAreSentAgainOnlyWhereThatIsShorterThanAMove) {
    struct Cell {
        int column;
        const char* text;
        std::uint8_t attribute;
    };
    struct Case {
        const char* what;
        std::vector<Cell> before;  // on screen already, unchanged by the second render
        std::vector<Cell> after;   // the changes
        const char* bytes;
    };
    const Case cases[] = {
        {"one space", {}, {{10, "a", 0x0F}, {12, "b", 0x0F}}, "\x1b[5;10Ha b"},
        {"three spaces", {}, {{10, "a", 0x0F}, {14, "b", 0x0F}}, "\x1b[5;10Ha   b"},
        {"four spaces: a tie keeps the move", {}, {{10, "a", 0x0F}, {15, "b", 0x0F}},
         "\x1b[5;10Ha\x1b[4Cb"},
        {"a block is three bytes in UTF-8", {{11, "\xdb", 0x0F}},
         {{10, "a", 0x0F}, {12, "b", 0x0F}}, "\x1b[5;10Ha\x1b[Cb"},
        {"a cell of other colours", {{11, " ", 0x4F}}, {{10, "a", 0x0F}, {12, "b", 0x0F}},
         "\x1b[5;10Ha\x1b[Cb"},
        {"the colours the next cell needs anyway", {{11, "  ", 0x4F}},
         {{10, "a", 0x0F}, {13, "b", 0x4F}}, "\x1b[5;10Ha\x1b[41m  b"},
    };
    for (const Case& c : cases) {
        Renderer r;
        Screen s;
        for (const Cell& cell : c.before) s.Put(cell.column, 5, cell.text, cell.attribute);
        Render(r, s);
        for (const Cell& cell : c.after) s.Put(cell.column, 5, cell.text, cell.attribute);
        EXPECT_EQ(Render(r, s), std::string(c.bytes) + "\x1b[1;1H") << c.what;
    }
}

TEST(Renderer, AttributeChangesSendOnlyTheChangedParts) {
    Renderer r;
    Screen s;
    Render(r, s);
    s.Put(1, 2, "a", 0x0C);
    s.Put(2, 2, "b", 0x8C);
    s.Put(3, 2, "c", 0x1C);
    std::string out = Render(r, s, 4, 2);
    EXPECT_EQ(out, "\x1b[2;1H\x1b[91ma\x1b[5mb\x1b[44;25mc");
}

TEST(Renderer, CursorShapesAndBells) {
    Renderer r;
    Screen s;
    Render(r, s, 1, 1, CursorHidden);
    EXPECT_EQ(Render(r, s, 1, 1, CursorTyping), "\x1b[?25h\x1b[1 q");
    EXPECT_EQ(Render(r, s, 1, 1, CursorNormal), "\x1b[?25h\x1b[3 q");
    EXPECT_EQ(Render(r, s, 1, 1, CursorHidden, 2), "\x1b[?25l\a\a");
    Renderer console;
    console.linuxConsole = true;
    Render(console, s, 1, 1, CursorHidden);
    EXPECT_EQ(Render(console, s, 1, 1, CursorTyping), "\x1b[?6c");
    EXPECT_EQ(Render(console, s, 1, 1, CursorNormal), "\x1b[?2c");
    EXPECT_EQ(Render(console, s, 1, 1, CursorHidden), "\x1b[?1c");
}

TEST(Renderer, InvalidateRepaintsEverything) {
    Renderer r;
    Screen s;
    std::string first = Render(r, s, 3, 3, CursorNormal);
    InvalidateRenderer(r);
    EXPECT_EQ(Render(r, s, 3, 3, CursorNormal), first);
}

TEST(Renderer, AsciiStandInsWhereTheLocaleIsNotUtf8) {
    Renderer r;
    r.utf8 = false;
    Screen s;
    s.Put(1, 1, "\xdb\xdc\xdf\x82", 0x08);
    std::string out = Render(r, s);
    EXPECT_EQ(out.find('\xe2'), std::string::npos);
    EXPECT_NE(out.find("#_\"?"), std::string::npos);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(GlyphFor(static_cast<std::uint8_t>(c), false).size(), 1u);
    }
}

// Printable ASCII is itself in either form, and a key typed as it comes back as itself.
TEST(Renderer, PrintableAsciiShowsAsItself) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        std::string same(1, static_cast<char>(c));
        EXPECT_EQ(GlyphFor(static_cast<std::uint8_t>(c), true), same) << c;
        EXPECT_EQ(GlyphFor(static_cast<std::uint8_t>(c), false), same) << c;
        EXPECT_EQ(Cp437FromUnicode(static_cast<char32_t>(c)), c) << c;
    }
}

// Without UTF-8 the frames keep their look: lines as lines, corners and joins as '+'.
TEST(Renderer, AsciiStandInsKeepTheLookOfFramesAndBlocks) {
    struct Case {
        std::uint8_t character;
        char standIn;
    };
    const Case cases[] = {
        {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'},  // single and double lines
        {0xDA, '+'}, {0xBF, '+'}, {0xC0, '+'}, {0xD9, '+'},  // single corners
        {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'}, {0xBC, '+'},  // double corners
        {0xB4, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xD8, '+'},  // joins
        {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xFE, '#'},  // shades, blocks
        {0xDC, '_'}, {0xDD, '['}, {0xDE, ']'}, {0xDF, '"'},  // half blocks
        {0x00, ' '}, {0xFF, ' '},                            // blanks
        {0x01, '?'}, {0x7F, '?'}, {0x82, '?'}, {0xE0, '?'},  // the rest: no look of their own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphFor(c.character, false), std::string(1, c.standIn)) << int(c.character);
    }
}

TEST(Renderer, Cp437GlyphsRoundTrip) {
    EXPECT_EQ(GlyphFor(0x00, true), " ");
    EXPECT_EQ(GlyphFor(0x01, true), "\xe2\x98\xba");
    EXPECT_EQ(GlyphFor(0x7F, true), "\xe2\x8c\x82");
    for (int c = 0x80; c < 256; ++c) {
        std::string_view g = GlyphFor(static_cast<std::uint8_t>(c), true);
        std::u32string u = DecodeUtf8(g);
        ASSERT_EQ(u.size(), 1u) << c;
        EXPECT_EQ(Cp437FromUnicode(u[0]), c) << c;
    }
}

}  // namespace

namespace {

// Without colours, a change between two attributes that look the same sends nothing, and
// one that changes a part of the style sends that part alone.
TEST(Renderer, InMonochromeOnlyAChangeOfStyleIsSent) {
    struct Case {
        std::uint8_t before, after;
        const char* sent;  // the SGR between the two cells, "" for none
    };
    const Case cases[] = {
        {0x0F, 0x0E, ""},              // white to yellow: both bright
        {0x07, 0x02, ""},              // light grey to green: both normal
        {0x0F, 0x4F, "\x1b[22;7m"},    // to the highlight: reverse, not bright
        {0x4F, 0x1F, ""},              // red to blue background: both reverse
        {0x07, 0x09, "\x1b[1;4m"},     // light blue: bright and underlined
        {0x09, 0x01, "\x1b[22m"},      // blue: underlined only
        {0x0F, 0x8F, "\x1b[5m"},       // the blink bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after));
        Renderer r;
        r.monochrome = true;
        Screen s;
        s.Put(1, 1, "A", c.before);
        s.Put(2, 1, "B", c.after);
        std::string out = Render(r, s);
        std::size_t a = out.find('A');
        ASSERT_NE(a, std::string::npos);
        EXPECT_EQ(out.substr(a + 1, out.find('B') - a - 1), c.sent);
    }
}

}  // namespace
