// What the parts of the Windows console layer share: the console's handles, the saved
// state and the one way out (restore.cpp), the keyboard and the waits (keys.cpp),
// the screen (screen.cpp), the cursor (cursor.cpp), the speaker (speaker.cpp),
// the clock (clock.cpp), files (files.cpp) and the printer (printer.cpp).
// Below the seam only; nothing above it includes this.
#pragma once

#include <string>

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

// --- the console, its restore and the ways out (restore.cpp) -------------------------
extern HANDLE ConsoleIn;
extern HANDLE ConsoleOut;
// Saves the console's modes, colours, cursor and sizes; false when standard input or
// output is not a console.
bool SaveConsoleState();
// Input as raw keys (processed input off, so Ctrl-C arrives as a key), size changes
// reported, and the handlers that restore the console on Ctrl-Break, on the console being
// closed and on a crash.
void TakeOverConsole();
// Puts the console back as it was found and ends the process: the one way out.
[[noreturn]] void LeaveConsole(int status);
void WinExit(int status);

// --- keyboard and waits (keys.cpp) ----------------------------------------------------
// Set by the control handler's thread, read by the main flow.
extern volatile LONG BreakSeen;
extern volatile LONG RepaintWanted;
// Ends a wait in progress, from any thread.
void Wake();
bool CreateWakeEvent();
// Waits until the console has input, Wake() is called or `milliseconds` pass (INFINITE:
// no limit), then takes every waiting input event.
void WaitForConsole(DWORD milliseconds);
// Takes every input event that is waiting, without waiting.
void TakeConsoleInput();
constexpr int KeyBufferSize = 15;
int WinNextKey();
bool WinBreakPending();
void WinDropKeys();
void WinSleep(int milliseconds);

// --- screen and cursor (screen.cpp, cursor.cpp) ----------------------------------
// Sets the buffer and the window to 80 x 25 where the console allows it.
void SizeConsoleForScreen();
void WinPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells);
// A size change while the program waits: show the last screen again at once.
void RepaintIfWanted();
// Forgets what the console shows, so that the next showing sends every cell.
void ForgetShownScreen();
void ShowCursorAt(int column, int row, CursorShape shape);
void ForgetCursor();

// --- speaker, clock (speaker.cpp, clock.cpp) -------------------------------------
void RingBells(int bells);
void WinTimeOfDay(int* hour, int* minute, int* second, int* hundredths);

// --- files and the printer (files.cpp, printer.cpp) ------------------------------
// A table by its name, found along the table search afresh each time; `foundAt` (when not
// null) gets where.
int WinOpenForReading(const char* name, FileHandle* handle, std::string* foundAt);
// The file at `path`, as a table is read: a plain file, its reads limited to its size.
int WinOpenPath(const char* path, FileHandle* handle);
int WinReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got);
int WinCloseFile(FileHandle handle);
int WinCreateForWriting(const char* name, FileHandle* handle);
int WinWriteLine(FileHandle handle, const std::uint8_t* bytes, int size);
// Opens the printer once: MAGICITEMS_PRINTER, else LPT1. A failure is remembered for the
// first write of a printer run.
void OpenPrinter();
int WinWritePrinter(const std::uint8_t* bytes, int size);
