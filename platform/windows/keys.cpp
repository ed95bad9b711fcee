// The keyboard, the pauses and every wait: one wait on the console's input and the wake
// event, which uses no CPU; the key table behind it; at most 15 keys waiting.
#include "platform/windows/console.h"
#include "platform/windows/console_key_table.h"

volatile LONG BreakSeen = 0;
volatile LONG RepaintWanted = 0;

namespace {

HANDLE WakeEvent = nullptr;
int Keys[KeyBufferSize];
int KeyCount = 0;
int FirstKey = 0;

void TakeKey(int key) {
    if (key == 0) return;
    if (key == KeyBreak) {
        InterlockedExchange(&BreakSeen, 1);
        return;
    }
    // A full buffer drops the key, as the PC's did: a held-down key cannot queue up
    // minutes of work.
    if (KeyCount == KeyBufferSize) return;
    Keys[(FirstKey + KeyCount) % KeyBufferSize] = key;
    ++KeyCount;
}

void TakeEvent(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        InterlockedExchange(&RepaintWanted, 1);
    } else if (record.EventType == KEY_EVENT) {
        int key = KeyForEvent(record.Event.KeyEvent);
        // A key held down comes as one event with a count.
        for (WORD n = record.Event.KeyEvent.wRepeatCount; n > 0 && key != 0; --n) TakeKey(key);
    }
}

}  // namespace

void Wake() {
    if (WakeEvent != nullptr) SetEvent(WakeEvent);
}

bool CreateWakeEvent() {
    WakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return WakeEvent != nullptr;
}

void TakeConsoleInput() {
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(ConsoleIn, &waiting)) LeaveConsole(129);
        if (waiting == 0) return;
        INPUT_RECORD records[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(ConsoleIn, records, 64, &got)) LeaveConsole(129);
        for (DWORD i = 0; i < got; ++i) TakeEvent(records[i]);
    }
}

void WaitForConsole(DWORD milliseconds) {
    HANDLE waits[2] = {ConsoleIn, WakeEvent};
    DWORD result = WaitForMultipleObjects(2, waits, FALSE, milliseconds);
    if (result == WAIT_FAILED) LeaveConsole(129);
    TakeConsoleInput();
}

int WinNextKey() {
    for (;;) {
        if (BreakSeen) return KeyBreak;
        if (KeyCount > 0) {
            int key = Keys[FirstKey];
            FirstKey = (FirstKey + 1) % KeyBufferSize;
            --KeyCount;
            return key;
        }
        RepaintIfWanted();
        WaitForConsole(INFINITE);
    }
}

bool WinBreakPending() {
    // Ctrl-C typed while the program works: look without waiting.
    if (!BreakSeen) TakeConsoleInput();
    return BreakSeen != 0;
}

void WinDropKeys() {
    TakeConsoleInput();
    KeyCount = 0;
    FirstKey = 0;
}

void WinSleep(int milliseconds) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const long long deadline = now.QuadPart + milliseconds * frequency.QuadPart / 1000;
    for (;;) {
        QueryPerformanceCounter(&now);
        if (now.QuadPart >= deadline) return;
        // Rounded up, so that the wait never ends just short and spins to the deadline.
        long long left = ((deadline - now.QuadPart) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
        WaitForConsole(static_cast<DWORD>(left));
        RepaintIfWanted();
    }
}
