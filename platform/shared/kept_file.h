// A small file kept beside the tables (the catalogue of their kinds and names), read as a
// table file is: only a plain file, never a folder, a device, a FIFO or a socket, opened
// without waiting and read no further than the largest table file the program can use.
// The Unix layer and the Windows layer each implement it.
#pragma once

#include <string>

// The whole of the file at `path` into `contents`; false, with why in words ("it is a
// folder, not a plain file", "it is larger than ..."), when it cannot be read.
bool ReadKeptFile(const char* path, std::string* contents, std::string* why);
