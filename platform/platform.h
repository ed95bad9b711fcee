// The narrow seam between the program and the machine it runs on.
//
// Everything above this header sees a PC: a 4000-byte text screen, a keyboard that gives
// plain characters or 0 and a scan code, a clock, files and a printer; and, for the batch
// commands and the session log, the streams of a program run from a shell and the search
// for the table files. Each platform fills `Platform` at start-up, one member by name at
// a time; tests put scripted fakes in its place. This header names no platform: each
// declares its own start in a header of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// How a write to standard output went. StreamTooLarge: past the file-size limit (ulimit
// -f), which the full screen stops at with run-time error 101.
enum StreamResult { StreamWritten, StreamClosed, StreamFailed, StreamTooLarge };

// What OpenForAppending gives for a name that is no plain file: no PC error number.
constexpr int NotAPlainFile = -1;

// What a program run from a shell has: standard output and standard error, files appended
// to line by line, the date, and the table folders its command line names. Everything the
// command line, the batch commands and the session log say or check goes through it: the
// help and the version, every message on standard error, the test of a --tables folder.
// A platform without a shell (a browser tab) leaves it null.
struct ShellSeam {
    // Writes all the bytes to standard output, in one piece with the lines before them.
    // StreamClosed when the reader has gone (a closed pipe), StreamFailed otherwise (a
    // full disk), with LastStreamError().
    StreamResult (*WriteStandardOutput)(const std::uint8_t* bytes, int size);
    // Sends what WriteStandardOutput has gathered: standard output that is not a terminal
    // is written in large pieces, and whole lines only.
    StreamResult (*FlushStandardOutput)();
    // Why the last write to standard output or to an appended file failed, in words.
    const char* (*LastStreamError)();
    // Writes to standard error, as well as it goes.
    void (*WriteStandardError)(std::string_view text);
    // Opens a file for appending, creating it when it is not there and never cutting it
    // short; `lastByte` gets the file's last byte, or -1 when it is empty. 0 or a PC
    // error number; NotAPlainFile, unopened and with LastStreamError() saying what it is,
    // for a name that is a symbolic link (never followed), a folder, a device, a FIFO or a
    // socket, as the item list file is refused.
    int (*OpenForAppending)(const char* name, FileHandle* handle, int* lastByte);
    // Appends one whole line; on failure the file keeps only whole lines.
    int (*AppendLine)(FileHandle handle, const std::uint8_t* bytes, int size);
    // The local date and time now, as 2026-12-23T15:20:07+01:00.
    void (*LocalDateAndTime)(char (&text)[32]);
    // Why a folder named on the command line cannot be one: "" when it is a folder, else
    // "no such folder", "not a folder" or the system's words.
    std::string (*WhyNotAFolder)(const char* name);
    // A table folder from the command line, looked in before any other and after those
    // added before it.
    void (*AddTablesFolder)(const char* folder);
    // Where a file kept with the tables (the catalogue of their kinds and names) is found
    // along the table search, or "" when no folder has it; the note for a missing table
    // is not touched.
    std::string (*FindBesideTables)(const char* name);
    // Reads the whole of such a file, found by FindBesideTables, as a table file is read:
    // a plain file only (no folder, device, FIFO or socket), opened without waiting and no
    // larger than the largest table file. False, with why in words, when it cannot be read.
    bool (*ReadBesideTables)(const char* path, std::string* contents, std::string* why);
};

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
    // OpenForReading opens a table file by its name, wherever the platform keeps its
    // tables, and puts the path it was found at in `foundAt` (when not null), e.g.
    // "./table7.dat" or "/usr/share/magicitems/Table28.dat"; one found nowhere is opened
    // as named, to fail as it always has. Where the folders cannot change under a run (the
    // batch commands), a platform may search once per name and keep what it found.
    int (*OpenForReading)(const char* name, FileHandle* handle, std::string* foundAt);
    int (*ReadBytes)(FileHandle handle, std::uint8_t* buffer, int size, int* got);
    int (*CloseFile)(FileHandle handle);
    int (*CreateForWriting)(const char* name, FileHandle* handle);
    // Writes one whole line; on failure the file holds only whole lines.
    int (*WriteLine)(FileHandle handle, const std::uint8_t* bytes, int size);
    // Hands one line to the printer.
    int (*WritePrinter)(const std::uint8_t* bytes, int size);

    // The shell's side: see ShellSeam. Null members where a platform has no shell.
    ShellSeam Shell;

    // The message of a run-time error, just before the program ends with it, for a
    // platform that can show more than the screen (the page's end pane). May be left out.
    void (*ShowRunError)(const char* message) = nullptr;
};

extern PlatformSeam Platform;

// The words of the program's help that differ between the builds, each platform layer's
// own: the folders after "looked for in the --tables", to the end of their sentence and
// line; and its last words, where the manual is.
extern const char* const ProgramTableSearchHelp;
extern const char* const ProgramManualHelp;
