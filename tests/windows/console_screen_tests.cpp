// The screen in a real console: after a size change the whole screen and the cursor are
// sent again, whatever the console did to them meanwhile. Needs a console of its own,
// which ctest gives it by running these tests on a pseudo-terminal (wine then makes the
// console); run from a pipe they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/windows/console.h"

namespace {

bool HaveConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

COORD WindowOrigin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(ConsoleOut, &info));
    return COORD{info.srWindow.Left, info.srWindow.Top};
}

COORD CursorNow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(ConsoleOut, &info));
    return info.dwCursorPosition;
}

wchar_t CellAt(COORD where) {
    wchar_t ch = 0;
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(ConsoleOut, &ch, 1, where, &read));
    return ch;
}

TEST(ConsoleScreen, ASizeChangeSendsTheScreenAndTheCursorAgain) {
    if (!HaveConsole()) {
        ASSERT_EQ(std::getenv("MI_CONSOLE_REQUIRED"), nullptr) << "no console on the pseudo-terminal";
        GTEST_SKIP() << "no console: run on a pseudo-terminal";
    }
    ASSERT_TRUE(SaveConsoleState());
    SizeConsoleForScreen();
    std::uint8_t screen[ScreenBytes];
    for (int cell = 0; cell < ScreenRows * ScreenColumns; ++cell) {
        screen[cell * 2] = 'a' + cell % 26;
        screen[cell * 2 + 1] = 0x1E;
    }
    // An open field at column 30 of row 15.
    WinPresent(screen, 30, 15, CursorTyping, 0);
    COORD origin = WindowOrigin();
    COORD field{static_cast<SHORT>(origin.X + 29), static_cast<SHORT>(origin.Y + 14)};
    ASSERT_EQ(CursorNow().X, field.X);
    ASSERT_EQ(CursorNow().Y, field.Y);

    // What a console may do on a size change: the cursor elsewhere, cells written over.
    COORD corner = origin;
    ASSERT_TRUE(SetConsoleCursorPosition(ConsoleOut, corner));
    DWORD done = 0;
    FillConsoleOutputCharacterW(ConsoleOut, L'#', ScreenColumns, corner, &done);
    InterlockedExchange(&RepaintWanted, 1);
    RepaintIfWanted();

    EXPECT_EQ(CursorNow().X, field.X);
    EXPECT_EQ(CursorNow().Y, field.Y);
    EXPECT_EQ(CellAt(corner), L'a');
    EXPECT_EQ(RepaintWanted, 0);
}

}  // namespace
