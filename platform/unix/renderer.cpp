#include "platform/unix/renderer.h"

#include <cstdio>
#include <cstring>

#include "tablefile/cp437.h"
#include "platform/dos_colours.h"
#include "platform/shared/screen_changes.h"

namespace {

// SGR colour numbers for the PC's sixteen colours, foreground then background.
constexpr int ForegroundSgr[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                   90, 94, 92, 96, 91, 95, 93, 97};
constexpr int BackgroundSgr[8] = {40, 44, 42, 46, 41, 45, 43, 47};

void AppendNumber(std::string& out, int number) {
    char digits[12];
    int n = std::snprintf(digits, sizeof digits, "%d", number);
    out.append(digits, static_cast<std::size_t>(n));
}

// The monochrome form of AppendAttributeChange: only the parts of the style that changed,
// nothing at all between two attributes that look the same.
void AppendMonochromeChange(int old, int attribute, std::string& out) {
    struct Part {
        int bit, on, off;
    };
    constexpr Part Parts[] = {
        {MonoBright, 1, 22}, {MonoUnderline, 4, 24}, {MonoReverse, 7, 27}, {MonoBlink, 5, 25}};
    int style = MonochromeStyle(attribute);
    int was = old < 0 ? 0 : MonochromeStyle(old);
    if (old >= 0 && style == was) return;
    out += "\x1b[";
    bool first = true;
    auto part = [&](int code) {
        if (!first) out += ';';
        AppendNumber(out, code);
        first = false;
    };
    if (old < 0) part(0);
    for (const Part& p : Parts) {
        if ((style & p.bit) != (was & p.bit)) part(style & p.bit ? p.on : p.off);
    }
    out += 'm';
}

// Only the parts of the attribute that changed, in one SGR sequence; `old` is -1 where the
// terminal's state is not known.
void AppendAttributeChange(int old, int attribute, std::string& out, bool monochrome) {
    if (attribute == old) return;
    if (monochrome) {
        AppendMonochromeChange(old, attribute, out);
        return;
    }
    out += "\x1b[";
    bool first = true;
    auto part = [&](int code) {
        if (!first) out += ';';
        AppendNumber(out, code);
        first = false;
    };
    if (old < 0) {
        part(0);
        part(ForegroundSgr[ForegroundOf(attribute)]);
        part(BackgroundSgr[BackgroundOf(attribute)]);
        if (attribute & 0x80) part(5);
    } else {
        if (ForegroundOf(attribute) != ForegroundOf(old)) part(ForegroundSgr[ForegroundOf(attribute)]);
        if (BackgroundOf(attribute) != BackgroundOf(old)) part(BackgroundSgr[BackgroundOf(attribute)]);
        if ((attribute & 0x80) != (old & 0x80)) part(attribute & 0x80 ? 5 : 25);
    }
    out += 'm';
}

void SetAttribute(Renderer& r, int attribute, std::string& out) {
    AppendAttributeChange(r.terminalAttribute, attribute, out, r.monochrome);
    r.terminalAttribute = attribute;
}

void AppendForwardMove(int steps, std::string& out) {
    out += "\x1b[";
    if (steps > 1) AppendNumber(out, steps);
    out += 'C';
}

void MoveTo(Renderer& r, int column, int row, std::string& out) {
    if (column == r.terminalColumn && row == r.terminalRow) return;
    if (row == r.terminalRow && column > r.terminalColumn && r.terminalColumn > 0) {
        AppendForwardMove(column - r.terminalColumn, out);
    } else {
        out += "\x1b[";
        AppendNumber(out, row);
        out += ';';
        AppendNumber(out, column);
        out += 'H';
    }
    r.terminalColumn = column;
    r.terminalRow = row;
}

void SetShape(Renderer& r, CursorShape shape, std::string& out) {
    if (r.terminalShape == shape) return;
    if (r.linuxConsole) {
        out += shape == CursorHidden ? "\x1b[?1c" : shape == CursorNormal ? "\x1b[?2c" : "\x1b[?6c";
    } else if (shape == CursorHidden) {
        out += "\x1b[?25l";
    } else {
        out += shape == CursorNormal ? "\x1b[?25h\x1b[3 q" : "\x1b[?25h\x1b[1 q";
    }
    r.terminalShape = shape;
}

// Sends the cell at `at` as it is, in its colours.
void SendCell(Renderer& r, const std::uint8_t* screen, int at, std::string& out) {
    SetAttribute(r, screen[at + 1], out);
    std::string_view glyph = GlyphFor(screen[at], r.utf8);
    out.append(glyph.data(), glyph.size());
}

// The terminal's cursor stands left of `column` on the same row, with unchanged cells in
// between: true where sending those cells again costs fewer bytes than moving over them,
// the colours that either way leaves for the cell at `column` counted in.
bool ResendIsShorter(const Renderer& r, const std::uint8_t* screen, int row, int column) {
    int rowStart = (row - 1) * ScreenColumns * 2;
    int nextAttribute = screen[rowStart + (column - 1) * 2 + 1];
    std::string move;
    AppendForwardMove(column - r.terminalColumn, move);
    AppendAttributeChange(r.terminalAttribute, nextAttribute, move, r.monochrome);
    std::string resend;
    int attribute = r.terminalAttribute;
    for (int c = r.terminalColumn; c < column; ++c) {
        int at = rowStart + (c - 1) * 2;
        AppendAttributeChange(attribute, screen[at + 1], resend, r.monochrome);
        attribute = screen[at + 1];
        resend += GlyphFor(screen[at], r.utf8);
        if (resend.size() >= move.size()) return false;
    }
    AppendAttributeChange(attribute, nextAttribute, resend, r.monochrome);
    return resend.size() < move.size();
}

}  // namespace

int MonochromeStyle(int attribute) {
    int style = (attribute & 0x80) != 0 ? MonoBlink : 0;
    int foreground = ForegroundOf(static_cast<std::uint8_t>(attribute));
    if (BackgroundOf(static_cast<std::uint8_t>(attribute)) != ColourBlack) return style | MonoReverse;
    if ((foreground & 7) == ColourBlue) style |= MonoUnderline;
    if (foreground > ColourDarkGrey) style |= MonoBright;
    return style;
}

void InvalidateRenderer(Renderer& r) {
    r.shadowValid = false;
    r.terminalColumn = -1;
    r.terminalRow = -1;
    r.terminalAttribute = -1;
    r.terminalShape = -1;
}

void RenderScreen(Renderer& r, const std::uint8_t* screen, int cursorColumn, int cursorRow,
                  CursorShape shape, int bells, std::string& out) {
    bool repaint = !r.shadowValid;
    if (repaint) {
        // Autowrap off, so that the cell at (80, 25) never scrolls the terminal.
        out += "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
        r.terminalAttribute = -1;
        r.terminalColumn = 1;
        r.terminalRow = 1;
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        int firstColumn = 1, lastColumn = ScreenColumns;
        if (!repaint) {
            int first = 0, last = 0;
            if (!RowChanges(r.shadow, screen, row - 1, &first, &last)) continue;
            firstColumn = first + 1;
            lastColumn = last + 1;
        }
        for (int column = firstColumn; column <= lastColumn; ++column) {
            int at = (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
            if (!repaint && screen[at] == r.shadow[at] && screen[at + 1] == r.shadow[at + 1]) {
                continue;
            }
            if (row == r.terminalRow && r.terminalColumn > 0 && r.terminalColumn < column &&
                ResendIsShorter(r, screen, row, column)) {
                // A short run of unchanged cells: sent again, cheaper than a move over it.
                for (int c = r.terminalColumn; c < column; ++c) {
                    SendCell(r, screen, at - (column - c) * 2, out);
                }
                r.terminalColumn = column;
            }
            MoveTo(r, column, row, out);
            SendCell(r, screen, at, out);
            r.shadow[at] = screen[at];
            r.shadow[at + 1] = screen[at + 1];
            // With autowrap off the cursor stays on the last column.
            if (column < ScreenColumns) r.terminalColumn = column + 1;
        }
    }
    r.shadowValid = true;
    MoveTo(r, cursorColumn, cursorRow, out);
    SetShape(r, shape, out);
    for (int i = 0; i < bells; ++i) out += '\a';
}
