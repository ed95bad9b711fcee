// The console as the program found it, and the one restore that puts it back on every
// way out: Quit, a run-time error stop, Ctrl-C, Ctrl-Break, the console being closed, a
// crash. What the program left on the screen stays there, as on the PC.
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/shared/table_search.h"
#include "platform/windows/console.h"
#include "platform/windows/layer.h"

HANDLE ConsoleIn = INVALID_HANDLE_VALUE;
HANDLE ConsoleOut = INVALID_HANDLE_VALUE;

namespace {

DWORD SavedInputMode = 0;
DWORD SavedOutputMode = 0;
CONSOLE_SCREEN_BUFFER_INFO SavedBuffer{};
CONSOLE_CURSOR_INFO SavedCursor{};
bool StateSaved = false;

// The restore runs once, whichever thread gets there first: the main flow, the control
// handler's thread or a crash.
INIT_ONCE RestoreOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK RestoreConsole(PINIT_ONCE, PVOID, PVOID*) {
    if (!StateSaved) return TRUE;
    SetConsoleMode(ConsoleIn, SavedInputMode);
    SetConsoleMode(ConsoleOut, SavedOutputMode);
    SetConsoleTextAttribute(ConsoleOut, SavedBuffer.wAttributes);
    SetConsoleCursorInfo(ConsoleOut, &SavedCursor);
    // The window may only be as large as the buffer: growing, the buffer goes first;
    // shrinking, the window.
    CONSOLE_SCREEN_BUFFER_INFO now{};
    GetConsoleScreenBufferInfo(ConsoleOut, &now);
    bool bufferFirst = SavedBuffer.dwSize.X >= now.dwSize.X && SavedBuffer.dwSize.Y >= now.dwSize.Y;
    if (bufferFirst) SetConsoleScreenBufferSize(ConsoleOut, SavedBuffer.dwSize);
    SetConsoleWindowInfo(ConsoleOut, TRUE, &SavedBuffer.srWindow);
    if (!bufferFirst) SetConsoleScreenBufferSize(ConsoleOut, SavedBuffer.dwSize);
    return TRUE;
}

void Restore() { InitOnceExecuteOnce(&RestoreOnce, RestoreConsole, nullptr, nullptr); }

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // Acted on by the main flow at its next look, as a Ctrl-C typed as a key.
            InterlockedExchange(&BreakSeen, 1);
            Wake();
            return TRUE;
        default:
            // The console closed, the user logging off, the machine shutting down: the
            // terminal's hang-up.
            LeaveConsole(129);
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
    Restore();
    return EXCEPTION_CONTINUE_SEARCH;  // the crash goes on as it would have
}

void OnAbort(int) {
    Restore();
    std::signal(SIGABRT, SIG_DFL);
}

}  // namespace

bool SaveConsoleState() {
    ConsoleIn = GetStdHandle(STD_INPUT_HANDLE);
    ConsoleOut = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(ConsoleIn, &SavedInputMode) ||
        !GetConsoleMode(ConsoleOut, &SavedOutputMode) ||
        !GetConsoleScreenBufferInfo(ConsoleOut, &SavedBuffer) ||
        !GetConsoleCursorInfo(ConsoleOut, &SavedCursor)) {
        return false;
    }
    StateSaved = true;
    return true;
}

void TakeOverConsole() {
    SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    SetConsoleCtrlHandler(OnControl, TRUE);
    // No line editing, no echo, no Ctrl-C processing, no mouse and no quick edit (a click
    // would hold the program's output): keys, and the window's size changes.
    SetConsoleMode(ConsoleIn, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SizeConsoleForScreen();
}

void LeaveConsole(int status) {
    Restore();
    WriteMissingTableNote(2);
    ExitProcess(static_cast<UINT>(status));
}

void WinExit(int status) {
    // The main flow's ends (Quit, a run-time error, Ctrl-C) may wait; a closed console,
    // which ends through the control handler, cannot.
    Restore();
    WriteMissingTableNote(2);
    WaitIfConsoleIsOwn();
    ExitProcess(static_cast<UINT>(status));
}

void WaitIfConsoleIsOwn() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    // Only where someone reads the console and types at it: a program whose output goes
    // to a pipe or a file (a build, a script, a test) has nobody to wait for.
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
        (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
         !GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))) {
        return;
    }
    // The console itself, whatever standard input and output were made.
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return;
    // Closing the window or Ctrl-Break now ends the program as Windows would.
    SetConsoleCtrlHandler(OnControl, FALSE);
    std::wstring text = L"Press any key to close this window.";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0) text = L"\r\n" + text;
    DWORD done = 0;
    WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &done, nullptr);
    // Ctrl-C is a key like any other; keys typed before the end are not the answer.
    SetConsoleMode(in, 0);
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0) break;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        // Shift, Ctrl and Alt alone are no key to press.
        if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) continue;
        break;
    }
}
