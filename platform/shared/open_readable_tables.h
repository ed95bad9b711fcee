// Tables kept as readable text, as open files: each is read whole when it is opened, as
// the stored table it stands for, and its reads are served from that. Shared by the file
// layers, which differ only in how they read a file's bytes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Reads up to `size` bytes of the file on `handle` into `buffer`; sets `got` (0 at its
// end). Returns 0 or the PC error number of the failed read.
using ReadFileBytes = int (*)(FileHandle handle, char* buffer, int size, int* got);

// Reads the readable table just opened on `handle`, no more than `size` bytes of it (what
// the file held when it was opened), and keeps its stored form for the reads to come.
// Returns 0, 4 when too many are open, or the error of the failed read.
int KeepReadableTable(FileHandle handle, long long size, ReadFileBytes read);
// Serves a read from the readable table on `handle`: false when it is no readable table,
// and the file itself is to be read.
bool ReadFromReadableTable(FileHandle handle, std::uint8_t* buffer, int size, int* got);
// Forgets the readable table on `handle`, if it is one, as the file is closed.
void ForgetReadableTable(FileHandle handle);
