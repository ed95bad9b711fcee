#include "platform/posix/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/shared/open_readable_tables.h"
#include "platform/pc_errors.h"
#include "tablefile/readable_table.h"
#include "platform/shared/table_search.h"
#include "platform/shared/write_all.h"

namespace {

// How much is left to read of each open table: no more than the file held when it was
// opened, so a file that grows as it is read still ends.
struct ReadLimit {
    int handle = -1;
    off_t left = 0;
};
ReadLimit ReadLimits[8];

// One read of a readable table being taken in when it is opened.
int ReadTableBytes(FileHandle handle, char* buffer, int size, int* got) {
    *got = 0;
    for (;;) {
        ssize_t n = read(handle, buffer, static_cast<std::size_t>(size));
        if (n >= 0) {
            *got = static_cast<int>(n);
            return 0;
        }
        if (errno != EINTR) return ErrorNumberForRead(errno);
    }
}

ReadLimit* LimitFor(int handle) {
    for (ReadLimit& limit : ReadLimits) {
        if (limit.handle == handle) return &limit;
    }
    return nullptr;
}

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

}  // namespace

// Opens a file that must be a plain file. Opened without blocking, so that a FIFO, a
// device or a socket under the name cannot hold the program where Ctrl-C does not reach
// it, and checked with fstat() before any byte is read or written.
int OpenPlainFile(const std::string& path, int flags, FileHandle* handle, struct stat* info) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        return EISDIR;  // anything but a plain file is refused as a folder is: error 5
    }
    *handle = fd;
    return 0;
}

int ErrorNumberForOpen(int error) {
    switch (error) {
        case 0: return 0;
        case ENOENT: return PcFileNotFound;
        case ENOTDIR: case ENAMETOOLONG: case ELOOP: return PcPathNotFound;
        case EMFILE: case ENFILE: return PcTooManyOpenFiles;
        case EROFS: return PcWriteProtected;
        case EIO: return PcReadFault;
        default: return PcAccessDenied;
    }
}

int ErrorNumberForRead(int error) {
    switch (error) {
        case 0: return 0;
        case EIO: return PcReadFault;
        case EISDIR: return PcAccessDenied;
        default: return PcDiskReadError;
    }
}

int ErrorNumberForWrite(int error) {
    switch (error) {
        case 0: return 0;
        case EROFS: return PcWriteProtected;
        case EIO: return PcWriteFault;
        default: return PcDiskWriteError;
    }
}

int ErrorNumberForPrinter(int error) {
    switch (error) {
        case 0: return 0;
        case ENOSPC: return PcOutOfPaper;  // the line printer's word for out of paper
        case EIO: return PcWriteFault;
        default: return PcDriveNotReady;
    }
}

int UnixOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    // Only tables are read. The search has looked in the current folder, in any letter
    // case, already; one found nowhere is opened as named, to fail as it always has.
    std::string path = FindTableFile(name);
    if (path.empty()) path = name;
    if (foundAt != nullptr) *foundAt = path;
    return UnixOpenPath(path.c_str(), handle);
}

int UnixOpenPath(const char* path, FileHandle* handle) {
    ReadLimit* limit = LimitFor(-1);
    if (limit == nullptr) return PcTooManyOpenFiles;
    struct stat info;
    int error = OpenPlainFile(path, O_RDONLY, handle, &info);
    if (error != 0) return ErrorNumberForOpen(error);
    if (IsReadableTablePath(path)) {
        int readError = KeepReadableTable(*handle, info.st_size, ReadTableBytes);
        if (readError != 0) {
            close(*handle);
            return readError;
        }
    }
    limit->handle = *handle;
    limit->left = info.st_size;
    return 0;
}

int UnixReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    if (ReadFromReadableTable(handle, buffer, size, got)) return 0;
    ReadLimit* limit = LimitFor(handle);
    if (limit != nullptr && limit->left < size) size = static_cast<int>(limit->left);
    *got = 0;
    if (size <= 0) return 0;
    for (;;) {
        ssize_t n = read(handle, buffer, static_cast<std::size_t>(size));
        if (n >= 0) {
            *got = static_cast<int>(n);
            if (limit != nullptr) limit->left -= n;
            return 0;
        }
        if (errno != EINTR) return ErrorNumberForRead(errno);
    }
}

int UnixCloseFile(FileHandle handle) {
    if (ReadLimit* limit = LimitFor(handle)) *limit = ReadLimit{};
    ForgetReadableTable(handle);
    if (close(handle) != 0 && errno != EINTR) return errno == EIO ? 160 : 6;
    return 0;
}

int UnixCreateForWriting(const char* name, FileHandle* handle) {
    std::string path = NameOnDisk(name);
    // Never through a symbolic link: it could point anywhere outside the current folder.
    // The file is emptied only once it is known to be a plain file.
    struct stat info;
    int error = OpenPlainFile(path, O_WRONLY | O_CREAT | O_NOFOLLOW, handle, &info);
    if (error == ELOOP) return PcAccessDenied;
    if (error != 0) return ErrorNumberForOpen(error);
    if (ftruncate(*handle, 0) != 0) {
        error = errno;
        close(*handle);
        return ErrorNumberForWrite(error);
    }
    return 0;
}

int UnixWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    off_t before = lseek(handle, 0, SEEK_CUR);
    std::size_t written = 0;
    int error = WriteAll(handle, bytes, static_cast<std::size_t>(size), &written);
    if (error == 0) return 0;
    // Never leave half an item in the file: cut it back to the last whole line.
    if (written > 0 && before >= 0 && ftruncate(handle, before) == 0) {
        lseek(handle, before, SEEK_SET);
    }
    return ErrorNumberForWrite(error);
}
