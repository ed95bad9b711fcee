#include "tabletool/table_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tablefile/readable_table.h"

// The Windows C runtime has neither sockets nor terminals among its files and never waits
// on opening one, so these flags and tests mean nothing there.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(mode) false
#endif

namespace {

std::string WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

bool ReadAtMost(int fd, const std::string& name, std::size_t limit, std::string& contents,
                bool& cut, std::string& why) {
    contents.clear();
    cut = false;
    char chunk[8192];
    // One byte past the limit tells a file that fits from one that does not.
    while (contents.size() <= limit) {
        std::size_t room = limit + 1 - contents.size();
        ssize_t n = read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot read " + name + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    contents.resize(limit);
    cut = true;
    return true;
}

}  // namespace

bool ReadFileCapped(const std::string& name, std::size_t limit, std::string& contents, bool& cut,
                    std::string& why) {
    if (name == "-") return ReadAtMost(STDIN_FILENO, "standard input", limit, contents, cut, why);
    // Opened without waiting, so that a FIFO with no writer cannot hold the tool, and
    // looked at before a byte is read.
    int fd;
    do {
        fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "cannot read " + name + ": it is " + WhatItIs(info.st_mode) +
              ", not a table file (the program stops with run-time error 5 on it)";
        close(fd);
        return false;
    }
    bool read = ReadAtMost(fd, name, limit, contents, cut, why);
    close(fd);
    return read;
}

bool ReadWholeFile(const std::string& name, std::string& contents, std::string& why) {
    bool cut = false;
    if (!ReadFileCapped(name, LargestReadableTable, contents, cut, why)) return false;
    if (cut) {
        why = (name == "-" ? std::string("standard input") : name) +
              " is larger than any table the program can use (more than " +
              std::to_string(LargestReadableTable) + " bytes)";
        contents.clear();
        return false;
    }
    return true;
}

bool ReadStoredTable(const std::string& path, std::string& stored, std::string& why) {
    if (!ReadWholeFile(path, stored, why)) return false;
    if (IsReadableTablePath(path)) stored = StoredFormOfReadable(stored);
    return true;
}
