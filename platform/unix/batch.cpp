// A run without a terminal: the batch commands, and the streams the session log and the
// batch output are written through.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/batch/no_screen.h"
#include "platform/batch/stop.h"
#include "platform/batch/streams.h"
#include "platform/batch/gathered_output.h"
#include "platform/posix/files.h"
#include "platform/unix/layer.h"
#include "platform/unix/terminal.h"
#include "platform/shared/write_all.h"

namespace {

char StreamError[128] = "";

void NoteStreamError(int error) {
    std::snprintf(StreamError, sizeof StreamError, "%s", std::strerror(error));
}

// Where the next write to `fd` lands in its file, -1 where it is no plain file.
off_t WritePosition(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    int flags = fcntl(fd, F_GETFL);
    // Appended to (">>"), the position is the end only once the first write has gone.
    if (flags >= 0 && (flags & O_APPEND) != 0) return info.st_size;
    return lseek(fd, 0, SEEK_CUR);
}

// A write that stopped part way (a full disk, the file-size limit) leaves the file with
// the whole lines of it only, as the item list file is left: a reader of the output must
// never take half an item for one.
void CutBackToWholeLine(int fd, off_t before, const void* bytes, std::size_t written) {
    if (before < 0 || written == 0) return;
    const char* text = static_cast<const char*>(bytes);
    std::size_t keep = written;
    while (keep > 0 && text[keep - 1] != '\n') --keep;
    if (keep == written) return;
    if (ftruncate(fd, before + static_cast<off_t>(keep)) == 0) {
        lseek(fd, before + static_cast<off_t>(keep), SEEK_SET);
    }
}

}  // namespace

StreamResult SendToStandardOutput(const void* bytes, std::size_t size) {
    off_t before = WritePosition(STDOUT_FILENO);
    std::size_t written = 0;
    int error = WriteAll(STDOUT_FILENO, bytes, size, &written);
    if (error == 0) return StreamWritten;
    CutBackToWholeLine(STDOUT_FILENO, before, bytes, written);
    NoteStreamError(error);
    if (error == EFBIG) return StreamTooLarge;
    return error == EPIPE ? StreamClosed : StreamFailed;
}

namespace {

void BatchExit(int status) {
    SayBatchStop(status);
    _exit(status);
}

int BatchOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    return OpenBatchTable(name, handle, foundAt, UnixOpenPath);
}

int BatchReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    return NoteBatchReadError(UnixReadBytes(handle, buffer, size, got));
}

}  // namespace

void StartBatchPlatform() {
    // A closed pipe ends a filter quietly, as it does every Unix filter: by the signal,
    // even where the shell that started us ignored it.
    signal(SIGPIPE, SIG_DFL);
    // Past a file-size limit a write fails with EFBIG instead of killing the process in
    // the middle of a line, so that the output and the log are cut back to whole lines.
    signal(SIGXFSZ, SIG_IGN);
    GatherStandardOutput(!isatty(STDOUT_FILENO));
    ForgetBatchTables();
    Platform = PlatformSeam{
        .Present = BatchPresent,
        .NextKey = BatchNextKey,
        .BreakPending = BatchBreakPending,
        .DropKeys = BatchDropKeys,
        .Sleep = BatchSleep,
        .TimeOfDay = UnixTimeOfDay,
        .Exit = BatchExit,
        .OpenForReading = BatchOpenForReading,
        .ReadBytes = BatchReadBytes,
        .CloseFile = UnixCloseFile,
        .CreateForWriting = UnixCreateForWriting,
        .WriteLine = UnixWriteLine,
        .WritePrinter = UnixWritePrinter,
        .Shell = ShellStreams(),
    };
}

const char* LastStreamError() { return StreamError; }

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

int OpenForAppending(const char* name, FileHandle* handle, int* lastByte) {
    int fd;
    do {
        // Read as well, for the last byte. As the item list file: never through a symbolic
        // link, and without waiting, so that a FIFO opens at once to be refused below.
        fd = open(name, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == ELOOP || errno == EISDIR)) {
        std::snprintf(StreamError, sizeof StreamError, "%s",
                      errno == ELOOP ? "it is a symbolic link, which is not followed" : "it is a folder, not a plain file");
        return NotAPlainFile;
    }
    if (fd < 0) {
        NoteStreamError(errno);
        return ErrorNumberForOpen(errno);
    }
    struct stat kind;
    if (fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        const char* what = S_ISDIR(kind.st_mode)    ? "a folder"
                           : S_ISFIFO(kind.st_mode) ? "a FIFO"
                           : S_ISSOCK(kind.st_mode) ? "a socket"
                                                    : "a device";
        std::snprintf(StreamError, sizeof StreamError, "it is %s, not a plain file", what);
        close(fd);
        return NotAPlainFile;
    }
    // A plain file never makes a write wait; the flag is taken off all the same, so that
    // a full disk is an error and not "try again".
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *handle = fd;
    *lastByte = -1;
    struct stat info;
    unsigned char last;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        pread(fd, &last, 1, info.st_size - 1) == 1) {
        *lastByte = last;
    }
    return 0;
}

int AppendLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    struct stat before;
    bool sized = fstat(handle, &before) == 0;
    std::size_t written = 0;
    int error = WriteAll(handle, bytes, static_cast<std::size_t>(size), &written);
    if (error == 0) return 0;
    NoteStreamError(error);
    // Half a record is no record: cut the file back to where this line began.
    if (written > 0 && sized) {
        int ignored = ftruncate(handle, before.st_size);
        (void)ignored;
    }
    return ErrorNumberForWrite(error);
}

std::string WhyNotAFolder(const char* name) {
    struct stat info;
    if (stat(name, &info) != 0) return errno == ENOENT || errno == ENOTDIR ? "no such folder" : std::strerror(errno);
    return S_ISDIR(info.st_mode) ? "" : "not a folder";
}

void LocalDateAndTime(char (&text)[32]) {
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    char zone[8];
    strftime(zone, sizeof zone, "%z", &local);
    char stamp[24];
    strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // +0100 as ISO 8601 writes it in full: +01:00.
    std::snprintf(text, sizeof text, "%s%.3s:%.2s", stamp, zone, zone + 3);
}
