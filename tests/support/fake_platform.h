// A platform for tests: a scripted keyboard, a virtual clock that records pauses instead
// of sleeping, the screen left in ScreenBuffer, real files in whatever folder the test
// made current, and an exit that throws ProgramExit so a test can look at what is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/platform.h"

struct ProgramExit {
    int status;
};

struct FakePlatformState {
    std::deque<int> keys;            // what NextKey hands out, first to last
    bool breakPending = false;       // what BreakPending answers
    std::vector<int> pauses;         // every Sleep, in milliseconds
    long long clockMilliseconds = 0; // virtual time: the sum of the pauses
    int presents = 0;                // how often the screen was shown
    int bells = 0;                   // bells rung in all
    std::vector<CursorShape> shapesShown;  // cursor shape at each showing
    int hour = 12, minute = 34, second = 56, hundredths = 78;
    std::string printerOutput;       // everything handed to the printer
    int printerError = 0;            // what a printer write answers
    int writeErrorAfterLines = -1;   // file lines written before WriteLine starts to fail
    int writeError = 101;
    int linesWritten = 0;
    std::string runErrorMessage;     // what the program handed over with a run-time error
    // Called at every Sleep: lets a test act while the program pauses.
    void (*onSleep)(int milliseconds) = nullptr;
};

extern FakePlatformState Fake;

// The status a test sees when the script of keys ran dry: a test fault, never a
// status of the program's own.
constexpr int KeysRanDry = -100;

// Resets the fake state and the screen model, and points Platform at the fake.
void InstallFakePlatform();

// Plain characters, each as the keyboard gives it.
void TypeKeys(const std::string& plain);

// A key script: plain characters as a string, other keys as their codes, in one list,
// e.g. Script({"12", KeyLeft, "3\r"}).
struct ScriptPart {
    std::vector<int> keys;
    ScriptPart(const char* plain);
    ScriptPart(int key) : keys{key} {}
};
std::vector<int> Script(std::initializer_list<ScriptPart> parts);
// Appends the script to the fake keyboard.
void PressKeys(const std::vector<int>& keys);

// The screen as text and attributes, 1-based coordinates.
char CharAt(int column, int row);
int AttributeAt(int column, int row);
std::string RowText(int row);
std::string ScreenText(int fromColumn, int row, int length);
// The screen as one string of 2000 characters, row after row, to search for a message
// that may wrap.
std::string ScreenAsText();
// True when the screen holds "Runtime error NNN at MMMM:" followed by a location and a
// full stop.
bool ShowsRunError(int errorNumber, int module);

// What the program looked like each time it asked the keyboard for a key.
struct KeyRead {
    int key;
    int itemNumber;
    int lastKey;
    std::size_t pausesBefore;
    CursorShape shape;
    int cursorColumn;
    int cursorRow;
    std::vector<std::uint8_t> screen;
};
extern std::vector<KeyRead> KeyReads;
// Puts a recording NextKey in front of the fake's own.
void RecordKeyReads();
char CharIn(const KeyRead& read, int column, int row);
int AttributeIn(const KeyRead& read, int column, int row);
std::string TextIn(const KeyRead& read, int column, int row, int length);

// Runs the procedure and returns the exit status it ended the program with, or -1 when
// it returned normally.
template <typename F>
int StatusOf(F&& procedure) {
    try {
        procedure();
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return -1;
}
