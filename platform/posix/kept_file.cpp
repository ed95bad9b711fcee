#include "platform/shared/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/files.h"
#include "tablefile/table_sizes.h"

namespace {

const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

std::string TooLarge() {
    return "it is larger than any table file the program can use (more than " +
           std::to_string(LargestReadableTable) + " bytes)";
}

}  // namespace

bool ReadKeptFile(const char* path, std::string* contents, std::string* why) {
    contents->clear();
    // As a table is opened: without waiting, so that a FIFO with no writer cannot hold the
    // program, and looked at before a byte is read.
    struct stat info {};
    FileHandle fd = -1;
    int error = OpenPlainFile(path, O_RDONLY, &fd, &info);
    if (error == EISDIR) {
        *why = std::string("it is ") + WhatItIs(info.st_mode) + ", not a plain file";
        return false;
    }
    if (error != 0) {
        *why = std::string("cannot be read: ") + std::strerror(error);
        return false;
    }
    if (info.st_size > static_cast<off_t>(LargestReadableTable)) {
        *why = TooLarge();
        close(fd);
        return false;
    }
    // One byte past the bound tells a file that grew while it was read.
    char chunk[4096];
    while (contents->size() <= LargestReadableTable) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        contents->append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    if (contents->size() > LargestReadableTable) {
        contents->clear();
        *why = TooLarge();
        return false;
    }
    return true;
}
