// The cursor in the console: where it stands, and its shape as the PC's cursor scan
// lines gave it (an underline, or a tall block from line 2 down), as a share of the cell.
#include "platform/windows/console.h"

namespace {

int ShownColumn = -1;
int ShownRow = -1;
int ShownShape = -1;

constexpr DWORD UnderlinePercent = 25;   // lines 6 and 7 of 8
constexpr DWORD TallBlockPercent = 75;   // lines 2 to 7 of 8

}  // namespace

void ShowCursorAt(int column, int row, CursorShape shape) {
    if (column < 1) column = 1;
    if (column > ScreenColumns) column = ScreenColumns;
    if (row < 1) row = 1;
    if (row > ScreenRows) row = ScreenRows;
    if (column != ShownColumn || row != ShownRow) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        SHORT left = 0, top = 0;
        if (GetConsoleScreenBufferInfo(ConsoleOut, &info)) {
            left = info.srWindow.Left;
            top = info.srWindow.Top;
        }
        SetConsoleCursorPosition(ConsoleOut, COORD{static_cast<SHORT>(left + column - 1),
                                                   static_cast<SHORT>(top + row - 1)});
        ShownColumn = column;
        ShownRow = row;
    }
    if (shape != ShownShape) {
        CONSOLE_CURSOR_INFO info;
        info.bVisible = shape != CursorHidden;
        info.dwSize = shape == CursorTyping ? TallBlockPercent : UnderlinePercent;
        SetConsoleCursorInfo(ConsoleOut, &info);
        ShownShape = shape;
    }
}

void ForgetCursor() {
    ShownColumn = -1;
    ShownRow = -1;
    ShownShape = -1;
}
