// One way to hand bytes to a descriptor for every writer below the seam and in the tools:
// a terminal, a file, a printer, a pipe.
#pragma once

#include <cstddef>

// Called when a descriptor that does not block has no room: waits until it may have room
// and returns true, or returns false to give the write up.
using WaitForRoom = bool (*)(int fd);

// Writes all `size` bytes, going on after a signal and after a partial write. On a
// descriptor opened without blocking, `wait` (or, without one, a poll() on the descriptor
// alone) waits for room. Returns 0 or the errno of the failure (ENOSPC where the
// descriptor takes nothing, ECANCELED where `wait` gave up); `written`, if given, says how
// many bytes went out either way. Calls only write() and poll(), so a signal handler may
// use it.
int WriteAll(int fd, const void* bytes, std::size_t size, std::size_t* written = nullptr,
             WaitForRoom wait = nullptr);
// The same for a string's bytes up to its terminating 0.
inline int WriteAllText(int fd, const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return WriteAll(fd, text, length);
}
