// Files on Windows with the PC's error numbers: what the console program and the batch
// commands share, and what the tests look at.
#pragma once

#include <windows.h>

#include <string>

#include "platform/platform.h"

// The PC error number for a Windows error of a failed open, read or write. DOS numbers
// its errors as Windows still does; the device faults (write-protected, not ready, out of
// paper, write and read fault) are DOS's critical errors, 150 onwards.
int ErrorNumberForOpen(DWORD error);
int ErrorNumberForRead(DWORD error);
int ErrorNumberForWrite(DWORD error);
int ErrorNumberForPrinter(DWORD error);

// True when the last part of `path` names a device (CON, NUL, PRN, AUX, COM1-9, LPT1-9,
// with or without an extension, in any case): opening it reaches the device, not a file.
bool IsDeviceName(const char* path);

// UTF-8 to the UTF-16 that Windows' file calls take, and back.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// Text in the program's own character set (a name typed on its screen) to UTF-16.
std::wstring WideFromCp437(const char* text);

// The file behind a FileHandle, or INVALID_HANDLE_VALUE.
HANDLE HandleOf(FileHandle handle);
// Keeps an open handle and gives the FileHandle for it; false when all slots are taken.
bool KeepHandle(HANDLE file, FileHandle* handle);
