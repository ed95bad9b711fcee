#include <cstdlib>
#include <cstring>

#include "core/run_error.h"
#include "data/title_image.h"
#include "screen/screen.h"

std::uint8_t ScreenBuffer[ScreenBytes];
int CursorColumn = 1;
int CursorRow = 1;
int Foreground = ColourWhite;
int Background = ColourBlack;
CursorShape CurrentCursorShape = CursorNormal;
int LastKey = 0;
int PendingBells = 0;

namespace {

std::uint8_t CurrentAttribute() {
    return CellAttribute(Foreground, Background);
}

void FillRow(int row, std::uint8_t attribute) {
    std::uint8_t* cell = ScreenBuffer + (row - 1) * ScreenColumns * 2;
    for (int c = 0; c < ScreenColumns; ++c) {
        cell[c * 2] = ' ';
        cell[c * 2 + 1] = attribute;
    }
}

// How a write colours the cells it fills: the text operations paint the current colours;
// DOS console output leaves each cell's colours as they were, and a row it scrolls in
// takes the colours of the cell the cursor stood on, as the PC's teletype output does.
enum CellColours { PaintCurrentColours, KeepCellColours };

std::uint8_t* CellAtCursor() {
    return ScreenBuffer + (CursorRow - 1) * ScreenColumns * 2 + (CursorColumn - 1) * 2;
}

void ScrollUp(CellColours colours) {
    std::uint8_t newRow = colours == KeepCellColours ? CellAtCursor()[1] : CurrentAttribute();
    std::memmove(ScreenBuffer, ScreenBuffer + ScreenColumns * 2,
                 static_cast<std::size_t>(ScreenBytes - ScreenColumns * 2));
    FillRow(ScreenRows, newRow);
}

void NextRow(CellColours colours) {
    if (CursorRow < ScreenRows) {
        ++CursorRow;
    } else {
        ScrollUp(colours);
    }
}

void PutChar(std::uint8_t ch, CellColours colours) {
    switch (ch) {
        case 7: ++PendingBells; return;
        case 8: if (CursorColumn > 1) --CursorColumn; return;
        case 10: NextRow(colours); return;
        case 13: CursorColumn = 1; return;
        default: break;
    }
    std::uint8_t* cell = CellAtCursor();
    cell[0] = ch;
    if (colours == PaintCurrentColours) cell[1] = CurrentAttribute();
    if (CursorColumn < ScreenColumns) {
        ++CursorColumn;
    } else {
        CursorColumn = 1;
        NextRow(colours);
    }
}

}  // namespace

void ResetScreenState() {
    Foreground = ColourWhite;
    Background = ColourBlack;
    for (int row = 1; row <= ScreenRows; ++row) FillRow(row, CurrentAttribute());
    CursorColumn = 1;
    CursorRow = 1;
    CurrentCursorShape = CursorNormal;
    LastKey = 0;
    PendingBells = 0;
}

void MoveCursor(int column, int row) {
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    CursorColumn = column;
    CursorRow = row;
}

void SetColours(int foreground, int background) {
    Foreground = foreground & 15;
    Background = background & 7;
}

void ClearScreen() {
    for (int row = 1; row <= ScreenRows; ++row) FillRow(row, CurrentAttribute());
    CursorColumn = 1;
    CursorRow = 1;
}

void PutText(std::string_view text) {
    CheckBreak();
    PutTextUnchecked(text);
}

void PutTextUnchecked(std::string_view text) {
    for (char c : text) PutChar(static_cast<std::uint8_t>(c), PaintCurrentColours);
}

void PutConsoleText(std::string_view text) {
    for (char c : text) PutChar(static_cast<std::uint8_t>(c), KeepCellColours);
}

void PutNumber(long number) {
    Text digits;
    AppendNumber(digits, number);
    PutText(digits);
}

void EndLine() {
    CheckBreak();
    CursorColumn = 1;
    NextRow(PaintCurrentColours);
}

void RestoreScreen(int byteCount) {
    if (byteCount < 0) byteCount = 0;
    if (byteCount > ScreenBytes) byteCount = ScreenBytes;
    std::memcpy(ScreenBuffer, TitleImage.data(), static_cast<std::size_t>(byteCount));
}

void HideCursor() { CurrentCursorShape = CursorHidden; }
void ShowCursor() { CurrentCursorShape = CursorNormal; }
void SetTypingCursor() { CurrentCursorShape = CursorTyping; }

void DrawFooter() {
    SetColours(ColourWhite, ColourRed);
    MoveCursor(1, 24);
    PutText("                                  QOB Technologies                             ");
    EndLine();
}

void FlushScreen() {
    Platform.Present(ScreenBuffer, CursorColumn, CursorRow, CurrentCursorShape, PendingBells);
    PendingBells = 0;
}

void Halt(int status) {
    FlushScreen();
    Platform.Exit(status);
    std::abort();
}

namespace {

// A run-time error's message goes where the cursor stands, as any console text, and the
// screen is shown once more before the end.
void ShowStopOnScreen(const char* message) {
    PutConsoleText(message);
    PutConsoleText("\r\n");
    FlushScreen();
}

// Put in before main runs: a stop can come at any time from then on.
[[maybe_unused]] const bool StopShownOnScreen = (ShowStop = ShowStopOnScreen, true);

}  // namespace
