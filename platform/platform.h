// The narrow seam between the program and the machine it runs on.
//
// Everything above this header sees a PC: a 4000-byte text screen, a keyboard that gives
// plain characters or 0 and a scan code, a clock, files and a printer. The Unix terminal
// implementation fills `Platform` at start-up; tests put scripted fakes in its place.
#pragma once

#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;

enum CursorShape : std::uint8_t { CursorHidden, CursorNormal, CursorTyping };

// What the keyboard delivers. Values 0..255 other than 0 are plain characters; an
// extended key is KeyExtended + its scan code.
constexpr int KeyExtended = 0x100;
constexpr int KeyBreak = -1;   // Ctrl-Break
constexpr int KeyHangUp = -2;  // the terminal is gone

// One open file or device, as the operating system numbers it.
using FileHandle = int;

struct PlatformSeam {
    // Show the screen buffer, the cursor and any bells rung since the last call. Called
    // before every blocking call and before the program ends.
    void (*Present)(const std::uint8_t* screen, int cursorColumn, int cursorRow,
                    CursorShape shape, int bells);
    // The next key, waiting for one. Returns KeyBreak or KeyHangUp for those events.
    int (*NextKey)();
    // True once Ctrl-Break has been pressed; never waits.
    bool (*BreakPending)();
    // Throws away every key typed but not yet read.
    void (*DropKeys)();
    // Sleeps for the given milliseconds.
    void (*Sleep)(int milliseconds);
    // Local time of day.
    void (*TimeOfDay)(int* hour, int* minute, int* second, int* hundredths);
    // Puts the terminal back as it was found and ends the process. Never returns.
    void (*Exit)(int status);

    // Files. Each returns 0 or a PC error number. Names are compared without regard to case.
    int (*OpenForReading)(const char* name, FileHandle* handle);
    int (*ReadBytes)(FileHandle handle, std::uint8_t* buffer, int size, int* got);
    int (*CloseFile)(FileHandle handle);
    int (*CreateForWriting)(const char* name, FileHandle* handle);
    // Writes one whole line; on failure the file holds only whole lines.
    int (*WriteLine)(FileHandle handle, const std::uint8_t* bytes, int size);
    // Hands one line to the printer.
    int (*WritePrinter)(const std::uint8_t* bytes, int size);
    // The message of a run-time error, just before the program ends with it, for a
    // platform that can show more than the screen (the page's end pane). May be left out.
    void (*ShowRunError)(const char* message) = nullptr;
};

extern PlatformSeam Platform;

// Fills `Platform` with the Unix terminal implementation and takes over the terminal.
// Returns false (after its own message) when the program cannot run here.
bool StartUnixPlatform();
