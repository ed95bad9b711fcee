// Files on a POSIX file system, with the PC's error numbers; the printer's error numbers
// too (the Unix terminal's printer is unix/printer.cpp).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Opens a file that must be a plain file. Opened without blocking, so that a FIFO, a
// device or a socket under the name cannot hold the program where Ctrl-C does not reach
// it, and checked with fstat() before any byte is read or written. 0, or an errno: EISDIR
// for anything but a plain file, with what it is in `info`.
int OpenPlainFile(const std::string& path, int flags, FileHandle* handle, struct stat* info);

// The PC error number for an errno of a failed open, read or write.
int ErrorNumberForOpen(int error);
int ErrorNumberForRead(int error);
int ErrorNumberForWrite(int error);
int ErrorNumberForPrinter(int error);

// A table by its name, found along the table search afresh each time.
int UnixOpenForReading(const char* name, FileHandle* handle, std::string* foundAt);
// The file at `path`, as a table is read: a plain file, its reads limited to its size.
int UnixOpenPath(const char* path, FileHandle* handle);
int UnixReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got);
int UnixCloseFile(FileHandle handle);
int UnixCreateForWriting(const char* name, FileHandle* handle);
int UnixWriteLine(FileHandle handle, const std::uint8_t* bytes, int size);
