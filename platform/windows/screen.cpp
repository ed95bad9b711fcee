// The screen in the console: the 4000-byte buffer sent with WriteConsoleOutputW, only the
// blocks of rows that changed and in them only the columns that changed; the last screen
// kept for a repaint after a size change, and the notice while the window is too small.
#include <cstring>
#include <string>

#include "tablefile/cp437.h"
#include "platform/shared/last_shown.h"
#include "platform/shared/screen_changes.h"
#include "platform/windows/console.h"

namespace {

// What the console shows, cell for cell as the console takes it, and as the program's bytes.
CHAR_INFO Cells[ScreenRows * ScreenColumns];
std::uint8_t Shown[ScreenBytes];
bool ShownValid = false;

// The console's attribute byte is the PC's: the same colour bits in the same places. Its
// top bit is a bright background where the PC's was blink; the console cannot blink, and
// a bright background would show colours the PC never showed, so the bit is dropped.
WORD ConsoleAttribute(std::uint8_t attribute) { return attribute & 0x7F; }

// The window's top left cell in the console's buffer, and its size.
bool WindowBigEnough(COORD* origin, int* columns, int* rows) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(ConsoleOut, &info)) {
        *origin = COORD{0, 0};
        *columns = ScreenColumns;
        *rows = ScreenRows;
        return true;  // nothing says otherwise
    }
    *origin = COORD{info.srWindow.Left, info.srWindow.Top};
    *columns = info.srWindow.Right - info.srWindow.Left + 1;
    *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return *columns >= ScreenColumns && *rows >= ScreenRows;
}

void ShowNotice(COORD origin, int columns, int rows) {
    DWORD done = 0;
    DWORD cells = static_cast<DWORD>(columns) * static_cast<DWORD>(rows);
    FillConsoleOutputAttribute(ConsoleOut, ConsoleAttribute(0x07), cells, origin, &done);
    FillConsoleOutputCharacterW(ConsoleOut, L' ', cells, origin, &done);
    std::wstring first = L"Magic Items needs a window of at least 80 x 25.";
    std::wstring second = L"This one is " + std::to_wstring(columns) + L" x " + std::to_wstring(rows) + L".";
    WriteConsoleOutputCharacterW(ConsoleOut, first.c_str(), static_cast<DWORD>(first.size()), origin, &done);
    COORD below{origin.X, static_cast<SHORT>(origin.Y + 1)};
    WriteConsoleOutputCharacterW(ConsoleOut, second.c_str(), static_cast<DWORD>(second.size()), below, &done);
    ShowCursorAt(1, 1, CursorHidden);
}

// Shows the notice and waits until the window is at least 80 x 25 again, taking keys as
// they come so that Ctrl-Break still works.
void WaitForBigEnoughWindow() {
    for (;;) {
        // Cleared before the look at the size, so that a change just after the look still
        // ends the wait below.
        InterlockedExchange(&RepaintWanted, 0);
        COORD origin;
        int columns = 0, rows = 0;
        if (WindowBigEnough(&origin, &columns, &rows)) return;
        ShowNotice(origin, columns, rows);
        ForgetShownScreen();
        while (!RepaintWanted && !BreakSeen) WaitForConsole(INFINITE);
        if (BreakSeen) return;
    }
}

void SendBlock(const std::uint8_t* screen, const ChangedBlock& block, COORD origin) {
    for (int row = block.top; row <= block.bottom; ++row) {
        for (int column = block.left; column <= block.right; ++column) {
            int cell = row * ScreenColumns + column;
            Cells[cell].Char.UnicodeChar = static_cast<WCHAR>(UnicodeFor(screen[cell * 2]));
            Cells[cell].Attributes = ConsoleAttribute(screen[cell * 2 + 1]);
        }
    }
    SMALL_RECT region{static_cast<SHORT>(origin.X + block.left), static_cast<SHORT>(origin.Y + block.top),
                      static_cast<SHORT>(origin.X + block.right), static_cast<SHORT>(origin.Y + block.bottom)};
    WriteConsoleOutputW(ConsoleOut, Cells, COORD{ScreenColumns, ScreenRows},
                        COORD{static_cast<SHORT>(block.left), static_cast<SHORT>(block.top)}, &region);
}

void ShowScreen(const std::uint8_t* screen, int column, int row, CursorShape shape) {
    if (InterlockedExchange(&RepaintWanted, 0) != 0) ForgetShownScreen();
    COORD origin;
    int columns = 0, rows = 0;
    if (!WindowBigEnough(&origin, &columns, &rows)) {
        WaitForBigEnoughWindow();
        WindowBigEnough(&origin, &columns, &rows);
    }
    if (!ShownValid) {
        SendBlock(screen, ChangedBlock{0, ScreenRows - 1, 0, ScreenColumns - 1}, origin);
    } else {
        ChangedBlock blocks[MaxChangedBlocks];
        int count = ChangedBlocks(Shown, screen, blocks);
        for (int i = 0; i < count; ++i) SendBlock(screen, blocks[i], origin);
    }
    std::memcpy(Shown, screen, ScreenBytes);
    ShownValid = true;
    ShowCursorAt(column, row, shape);
}

}  // namespace

void SizeConsoleForScreen() {
    const COORD size{ScreenColumns, ScreenRows};
    const SMALL_RECT window{0, 0, ScreenColumns - 1, ScreenRows - 1};
    // The window must always fit in the buffer: a buffer smaller than the window now can
    // only be set once the window has shrunk.
    if (!SetConsoleScreenBufferSize(ConsoleOut, size)) {
        SetConsoleWindowInfo(ConsoleOut, TRUE, &window);
        SetConsoleScreenBufferSize(ConsoleOut, size);
    }
    SetConsoleWindowInfo(ConsoleOut, TRUE, &window);
}

void WinPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    KeepLastShown(screen, column, row, shape);
    ShowScreen(screen, column, row, shape);
    RingBells(bells);
}

void RepaintIfWanted() {
    if (RepaintWanted && LastShown.any) ShowScreen(LastShown.screen, LastShown.column, LastShown.row, LastShown.shape);
}

void ForgetShownScreen() {
    ShownValid = false;
    ForgetCursor();
}
