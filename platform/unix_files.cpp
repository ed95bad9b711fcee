#include "platform/unix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/table_search.h"

namespace {

// The printer as opened at start-up: a handle, or the error of the failed opening.
int PrinterHandle = -1;

// The name as it stands in the current directory: the PC compares names without regard
// to case, so table28.dat must find Table28.dat and ABC.eld must find abc.eld.
std::string NameOnDisk(const char* name) {
    struct stat info;
    if (lstat(name, &info) == 0 || std::strchr(name, '/') != nullptr) return name;
    DIR* directory = opendir(".");
    if (directory == nullptr) return name;
    std::string found = name;
    while (dirent* entry = readdir(directory)) {
        if (strcasecmp(entry->d_name, name) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(directory);
    return found;
}

int WriteAll(int fd, const std::uint8_t* bytes, int size, int* written) {
    *written = 0;
    while (*written < size) {
        ssize_t n = write(fd, bytes + *written, static_cast<std::size_t>(size - *written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        *written += static_cast<int>(n);
    }
    return 0;
}

}  // namespace

int ErrorNumberForOpen(int error) {
    switch (error) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
        case EMFILE: case ENFILE: return 4;
        case EROFS: return 150;
        case EIO: return 161;
        default: return 5;
    }
}

int ErrorNumberForRead(int error) {
    switch (error) {
        case 0: return 0;
        case EIO: return 161;
        case EISDIR: return 5;
        default: return 100;
    }
}

int ErrorNumberForWrite(int error) {
    switch (error) {
        case 0: return 0;
        case EROFS: return 150;
        case EIO: return 160;
        default: return 101;
    }
}

int ErrorNumberForPrinter(int error) {
    switch (error) {
        case 0: return 0;
        case ENOSPC: return 159;  // the line printer's word for out of paper
        case EIO: return 160;
        default: return 152;
    }
}

int UnixOpenForReading(const char* name, FileHandle* handle) {
    // Only tables are read; one found nowhere is opened as named, to fail as it always has.
    std::string path = FindTableFile(name);
    if (path.empty()) path = name;
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrorNumberForOpen(errno);
    *handle = fd;
    return 0;
}

int UnixReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    for (;;) {
        ssize_t n = read(handle, buffer, static_cast<std::size_t>(size));
        if (n >= 0) {
            *got = static_cast<int>(n);
            return 0;
        }
        if (errno != EINTR) return ErrorNumberForRead(errno);
    }
}

int UnixCloseFile(FileHandle handle) {
    if (close(handle) != 0 && errno != EINTR) return errno == EIO ? 160 : 6;
    return 0;
}

int UnixCreateForWriting(const char* name, FileHandle* handle) {
    std::string path = NameOnDisk(name);
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrorNumberForOpen(errno);
    *handle = fd;
    return 0;
}

int UnixWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    off_t before = lseek(handle, 0, SEEK_CUR);
    int written = 0;
    int error = WriteAll(handle, bytes, size, &written);
    if (error == 0) return 0;
    // Never leave half an item in the file: cut it back to the last whole line.
    if (written > 0 && before >= 0 && ftruncate(handle, before) == 0) {
        lseek(handle, before, SEEK_SET);
    }
    return ErrorNumberForWrite(error);
}

void UnixOpenPrinter() {
    const char* path = std::getenv("MAGICITEMS_PRINTER");
    if (path == nullptr || *path == '\0') {
        path = access("/dev/usb/lp0", F_OK) == 0 ? "/dev/usb/lp0" : "/dev/lp0";
    }
    // Never created, and never waited for: a FIFO with no reader is a printer not ready.
    int fd = open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        PrinterHandle = -1;
        return;
    }
    // Once open, a slow printer may take its time over a line.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    PrinterHandle = fd;
}

int UnixWritePrinter(const std::uint8_t* bytes, int size) {
    if (PrinterHandle < 0) return 152;
    int written = 0;
    return ErrorNumberForPrinter(WriteAll(PrinterHandle, bytes, size, &written));
}
