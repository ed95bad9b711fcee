#include <cstring>

#include "data/title_image.h"
#include "screen/screen.h"

std::uint8_t ScreenBuffer[ScreenBytes];
int CursorColumn = 1;
int CursorRow = 1;
int Foreground = 15;
int Background = 0;
CursorShape CurrentCursorShape = CursorNormal;
int LastKey = 0;
// Bells rung since the screen was last shown.
int PendingBells = 0;

namespace {

std::uint8_t CurrentAttribute() {
    return static_cast<std::uint8_t>((Background & 7) << 4 | (Foreground & 15));
}

void FillRow(int row, std::uint8_t attribute) {
    std::uint8_t* cell = ScreenBuffer + (row - 1) * ScreenColumns * 2;
    for (int c = 0; c < ScreenColumns; ++c) {
        cell[c * 2] = ' ';
        cell[c * 2 + 1] = attribute;
    }
}

void ScrollUp() {
    std::memmove(ScreenBuffer, ScreenBuffer + ScreenColumns * 2,
                 static_cast<std::size_t>(ScreenBytes - ScreenColumns * 2));
    FillRow(ScreenRows, CurrentAttribute());
}

void NextRow() {
    if (CursorRow < ScreenRows) {
        ++CursorRow;
    } else {
        ScrollUp();
    }
}

void PutChar(std::uint8_t ch) {
    switch (ch) {
        case 7: ++PendingBells; return;
        case 8: if (CursorColumn > 1) --CursorColumn; return;
        case 10: NextRow(); return;
        case 13: CursorColumn = 1; return;
        default: break;
    }
    std::uint8_t* cell = ScreenBuffer + (CursorRow - 1) * ScreenColumns * 2 + (CursorColumn - 1) * 2;
    cell[0] = ch;
    cell[1] = CurrentAttribute();
    if (CursorColumn < ScreenColumns) {
        ++CursorColumn;
    } else {
        CursorColumn = 1;
        NextRow();
    }
}

}  // namespace

void ResetScreenState() {
    Foreground = 15;
    Background = 0;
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
    for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void PutNumber(long number) {
    Text digits;
    AppendNumber(digits, number);
    PutText(digits);
}

void EndLine() {
    CheckBreak();
    CursorColumn = 1;
    NextRow();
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
    SetColours(15, 4);
    MoveCursor(1, 24);
    PutText("                                  QOB Technologies                             ");
    EndLine();
}

void FlushScreen() {
    Platform.Present(ScreenBuffer, CursorColumn, CursorRow, CurrentCursorShape, PendingBells);
    PendingBells = 0;
}
