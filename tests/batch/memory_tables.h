// Table files held in memory and opened through the seam, so that rolls by the hundred
// thousand read no disk.
#pragma once

#include <map>
#include <string>

#include "platform/platform.h"

// File name in lower case -> its bytes.
extern std::map<std::string, std::string> MemoryTableFiles;

// The seam's file calls over MemoryTableFiles; a name not there is error 2.
int MemoryOpen(const char* name, FileHandle* handle, std::string* foundAt);
int MemoryRead(FileHandle handle, std::uint8_t* buffer, int size, int* got);
int MemoryClose(FileHandle handle);
