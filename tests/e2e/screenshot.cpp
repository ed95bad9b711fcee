// Runs the program on a pseudo-terminal, types the given keys, and writes what the
// terminal shows as an SVG picture: the README's screenshots are the program's own screen.
//
//   magicitems-screenshot OUT.svg [KEYS...]     KEYS: up down left right enter wait or text
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tablefile/utf8.h"
#include "terminal_session.h"

namespace {

// The sixteen PC colours as a VGA text screen shows them.
const char* const Palette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// Both sizes are even, so the half blocks drawn below split a cell without a remainder; 80 by 25
// cells make a picture of 800 by 500.
constexpr int CellWidth = 10;
constexpr int CellHeight = 20;

// Quotes stay as they are, so the result fits only between tags, where main puts it, and not
// inside an attribute value.
std::string Escaped(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c == U'&') out += "&amp;";
        else if (c == U'<') out += "&lt;";
        else if (c == U'>') out += "&gt;";
        else AppendUtf8(out, c);
    }
    return out;
}

void Rect(std::ofstream& svg, int x, int y, int w, int h, const char* colour) {
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
        << "\" fill=\"" << colour << "\"/>\n";
}

}  // namespace

// Returns 2 for a missing file name, 1 when the session does not start and 0 once the picture is
// written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.svg [KEYS...]\n", argv[0]);
        return 2;
    }
    TerminalSession session;
    // Nothing can exist below /dev/null, which is no directory, so no key typed here can reach a
    // printer.
    if (!session.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR,
                       {{"MAGICITEMS_PRINTER", "/dev/null/printer"}})) {
        std::fprintf(stderr, "%s\n", session.LastError().c_str());
        return 1;
    }
    session.WaitForScreenContains("QOB Technologies", 5000);
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        // Only a whole argument names a key: "up" sends the arrow, while "u" and "p" as two
        // arguments type the letters.
        if (key == "up") session.Send(TypedUp);
        else if (key == "down") session.Send(TypedDown);
        else if (key == "left") session.Send(TypedLeft);
        else if (key == "right") session.Send(TypedRight);
        else if (key == "enter") session.Send(TypedEnter);
        else if (key == "wait") session.Pump(1500);
        else session.Send(key);
        // Pumped after every key, so "wait" comes to 1500 and then 100 more.
        session.Pump(100);
    }
    session.Pump(300);

    std::ofstream svg(argv[1]);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 80 * CellWidth
        << "\" height=\"" << 25 * CellHeight << "\" font-family=\"DejaVu Sans Mono, monospace\""
        << " font-size=\"16\">\n";
    // Black lies under the whole picture, so a cell draws a background of its own only when that
    // is not colour 0.
    Rect(svg, 0, 0, 80 * CellWidth, 25 * CellHeight, Palette[0]);
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            CellInfo cell = session.Cell(col, row);
            int fg = AnsiToDos(cell.fg), bg = AnsiToDos(cell.bg);
            // A colour with no PC number becomes light grey on black, which also keeps the Palette
            // index from being negative.
            if (fg < 0) fg = 7;
            if (bg < 0) bg = 0;
            // Cells count from 1 and the picture from 0: column 40, row 12 starts at 390,220.
            int x = (col - 1) * CellWidth, y = (row - 1) * CellHeight;
            if (bg != 0) Rect(svg, x, y, CellWidth, CellHeight, Palette[bg]);
            // Block glyphs drawn as shapes, so they join up whatever the font.
            switch (cell.ch) {
                // Each continue goes on to the next column, past the text output below.
                case U'\u2588': Rect(svg, x, y, CellWidth, CellHeight, Palette[fg]); continue;
                case U'\u2580': Rect(svg, x, y, CellWidth, CellHeight / 2, Palette[fg]); continue;
                case U'\u2584': Rect(svg, x, y + CellHeight / 2, CellWidth, CellHeight / 2, Palette[fg]); continue;
                case U'\u258C': Rect(svg, x, y, CellWidth / 2, CellHeight, Palette[fg]); continue;
                case U'\u2590': Rect(svg, x + CellWidth / 2, y, CellWidth / 2, CellHeight, Palette[fg]); continue;
                case U' ': case 0: continue;
                default: break;
            }
            // SVG places text by its baseline, here 15 down a cell of 20, which leaves 5 for
            // descenders. One element per cell keeps the columns aligned whatever the font's
            // advance.
            svg << "<text x=\"" << x << "\" y=\"" << y + 15 << "\" fill=\"" << Palette[fg]
                << "\">" << Escaped(cell.text) << "</text>\n";
        }
    }
    svg << "</svg>\n";
    session.Kill(9);
    return 0;
}
