// The screen in a real console: after a size change the whole screen and the cursor are
// sent again, whatever the console did to them meanwhile. Needs a console of its own,
// which ctest gives it by running these tests on a pseudo-terminal (wine then makes the
// console); run from a pipe they are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

// Takes the console for a test, sized as the program sizes it, with nothing remembered of
// what an earlier test showed.
bool TakeConsole() {
    if (!HaveConsole()) return false;
    EXPECT_TRUE(SaveConsoleState());
    SizeConsoleForScreen();
    ForgetShownScreen();
    InterlockedExchange(&RepaintWanted, 0);
    return true;
}

#define NEED_CONSOLE()                                                                                \
    do {                                                                                              \
        if (!TakeConsole()) {                                                                         \
            ASSERT_EQ(std::getenv("MI_CONSOLE_REQUIRED"), nullptr) << "no console on the pseudo-terminal"; \
            GTEST_SKIP() << "no console: run on a pseudo-terminal";                                   \
        }                                                                                             \
    } while (0)

void FillScreen(std::uint8_t* screen, char first) {
    for (int cell = 0; cell < ScreenRows * ScreenColumns; ++cell) {
        screen[cell * 2] = static_cast<std::uint8_t>(first + cell % 26);
        screen[cell * 2 + 1] = 0x1E;
    }
}

// The console is sent only what changed: a cell written behind the program's back stays
// as it is when the same screen is shown again, and when another cell changes.
TEST(ConsoleScreen, TheSameScreenShownAgainSendsNothing) {
    NEED_CONSOLE();
    std::uint8_t screen[ScreenBytes];
    FillScreen(screen, 'a');
    WinPresent(screen, 1, 1, CursorHidden, 0);
    COORD origin = WindowOrigin();
    COORD marked{static_cast<SHORT>(origin.X + 5), static_cast<SHORT>(origin.Y + 3)};
    ASSERT_NE(CellAt(marked), L'#');
    DWORD done = 0;
    ASSERT_TRUE(FillConsoleOutputCharacterW(ConsoleOut, L'#', 1, marked, &done));

    WinPresent(screen, 1, 1, CursorHidden, 0);
    EXPECT_EQ(CellAt(marked), L'#');
    // Another row changes: that row is sent, the marked one is not.
    screen[(20 * ScreenColumns + 40) * 2] = 'Z';
    WinPresent(screen, 1, 1, CursorHidden, 0);
    EXPECT_EQ(CellAt(COORD{static_cast<SHORT>(origin.X + 40), static_cast<SHORT>(origin.Y + 20)}), L'Z');
    EXPECT_EQ(CellAt(marked), L'#');
}

// The cursor stands where the program put it in the window, wherever the window has been
// scrolled to in a taller buffer.
TEST(ConsoleScreen, TheCursorIsPlacedInAScrolledWindow) {
    NEED_CONSOLE();
    ASSERT_TRUE(SetConsoleScreenBufferSize(ConsoleOut, COORD{ScreenColumns, 100}));
    const SMALL_RECT scrolled{0, 40, ScreenColumns - 1, 40 + ScreenRows - 1};
    ASSERT_TRUE(SetConsoleWindowInfo(ConsoleOut, TRUE, &scrolled));
    ASSERT_EQ(WindowOrigin().Y, 40);
    ShowCursorAt(30, 15, CursorTyping);
    EXPECT_EQ(CursorNow().X, 29);
    EXPECT_EQ(CursorNow().Y, 40 + 14);
    SizeConsoleForScreen();
}

bool WaitUntil(bool (*done)()) {
    // Each wait is for a thread that has only to run a few calls.
    for (int tries = 0; tries < 1000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool NoticeShown() {
    COORD origin = WindowOrigin();
    std::wstring shown;
    for (SHORT column = 0; column < 11; ++column) shown += CellAt(COORD{static_cast<SHORT>(origin.X + column), origin.Y});
    return shown == L"Magic Items";
}

// A window too small for the screen shows the notice and waits for the next change of
// size; one that leaves it too small shows the notice again and waits again, neither
// spinning nor showing the screen, until the window is large enough.
TEST(ConsoleScreen, ATooSmallWindowWaitsForTheNextChangeOfSize) {
    NEED_CONSOLE();
    ASSERT_TRUE(CreateWakeEvent());
    const SMALL_RECT small{0, 0, 39, 9};
    ASSERT_TRUE(SetConsoleWindowInfo(ConsoleOut, TRUE, &small));
    static std::uint8_t screen[ScreenBytes];
    FillScreen(screen, 'a');
    static volatile LONG shown = 0;
    InterlockedExchange(&shown, 0);
    std::thread program([] {
        WinPresent(screen, 1, 1, CursorHidden, 0);
        InterlockedExchange(&shown, 1);
    });
    EXPECT_TRUE(WaitUntil(NoticeShown));
    // A change of size that leaves the window too small: the wait takes it and waits again.
    InterlockedExchange(&RepaintWanted, 1);
    Wake();
    EXPECT_TRUE(WaitUntil([] { return RepaintWanted == 0; })) << "the change of size was never taken";
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(NoticeShown());

    SizeConsoleForScreen();
    InterlockedExchange(&RepaintWanted, 1);
    Wake();
    program.join();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CellAt(WindowOrigin()), L'a');
}

}  // namespace
