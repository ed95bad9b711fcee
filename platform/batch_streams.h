// What a run without a terminal needs from the machine: standard output and standard
// error, a file appended to line by line, and the date; and the platform fill-in for the
// batch commands, which have files and a clock but no screen and no keyboard.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// Fills `Platform` for a run without a terminal: files as the terminal program has them,
// a screen nobody sees, no keys, pauses that do not wait, and an exit that never touches
// a terminal. A run-time error stop says on standard error which file it failed on.
void StartBatchPlatform();

// StreamTooLarge: past the file-size limit (ulimit -f), which the full screen stops at
// with run-time error 101.
enum StreamResult { StreamWritten, StreamClosed, StreamFailed, StreamTooLarge };
// Writes all the bytes to standard output, in one piece with the lines before them. StreamClosed when the reader has
// gone (a closed pipe), StreamFailed otherwise (a full disk), with LastStreamError().
StreamResult WriteStandardOutput(const std::uint8_t* bytes, int size);
// Sends what WriteStandardOutput has gathered: standard output that is not a terminal is
// written in large pieces, and whole lines only.
StreamResult FlushStandardOutput();
// The path the batch run last opened a table at.
const char* BatchTablePath();
// Why the last write to standard output or to an appended file failed, in words.
const char* LastStreamError();
// Writes to standard error, as well as it goes.
void WriteStandardError(std::string_view text);

// Opens a file for appending, creating it when it is not there and never cutting it
// short. 0 or a PC error number.
int OpenForAppending(const char* name, FileHandle* handle);
// Appends one whole line; on failure the file keeps only whole lines.
int AppendLine(FileHandle handle, const std::uint8_t* bytes, int size);

// The local date and time now, as 2026-12-23T15:20:07+01:00.
void LocalDateAndTime(char (&text)[32]);
