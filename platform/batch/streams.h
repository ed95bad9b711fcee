// The streams of a run from a shell: standard output and standard error, a file appended
// to line by line, and the date, as the Unix layer (unix/batch.cpp) and the Windows layer
// (windows/batch.cpp) each make them. Below the seam only: each layer puts these on
// `Platform`, and nothing above it includes this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Writes all the bytes to standard output, in one piece with the lines before them. StreamClosed when the reader has
// gone (a closed pipe), StreamFailed otherwise (a full disk), with LastStreamError().
StreamResult WriteStandardOutput(const std::uint8_t* bytes, int size);
// Sends what WriteStandardOutput has gathered: standard output that is not a terminal is
// written in large pieces, and whole lines only.
StreamResult FlushStandardOutput();
// Why the last write to standard output or to an appended file failed, in words.
const char* LastStreamError();
// Writes to standard error, as well as it goes.
void WriteStandardError(std::string_view text);

// Opens a file for appending, creating it when it is not there and never cutting it
// short; `lastByte` gets its last byte, -1 when it is empty. 0 or a PC error number.
int OpenForAppending(const char* name, FileHandle* handle, int* lastByte);
// Appends one whole line; on failure the file keeps only whole lines.
int AppendLine(FileHandle handle, const std::uint8_t* bytes, int size);

// "" when `name` is a folder, else why not in words (see ShellSeam).
std::string WhyNotAFolder(const char* name);

// The local date and time now, as 2026-12-23T15:20:07+01:00.
void LocalDateAndTime(char (&text)[32]);

// All of the above, and the table search's folders from the command line, for the seam
// (shell_streams.cpp).
ShellSeam ShellStreams();
