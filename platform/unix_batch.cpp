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
#include <map>
#include <string>

#include "platform/batch_streams.h"
#include "platform/table_search.h"
#include "platform/unix_files.h"
#include "platform/unix_platform.h"
#include "platform/unix_terminal.h"
#include "platform/write_all.h"

namespace {

// The table that a batch run last failed to open or read, for the stop's message: the
// screen that would have shown "Runtime error" is seen by nobody.
std::string LastFileName;
int FailedError = 0;
char StreamError[128] = "";

// Where each table was found: a batch run reads the same thirty files a hundred thousand
// times, and the search along the folders would cost more than the reading.
std::map<std::string, std::string> FoundTables;

void NoteStreamError(int error) {
    std::snprintf(StreamError, sizeof StreamError, "%s", std::strerror(error));
}

// Standard output gathered into large writes when it is not a terminal, as a filter's
// output is; every byte is out before the program ends, by any way but a crash.
std::string Pending;
bool GatherOutput = false;
constexpr std::size_t GatherLimit = 64 * 1024;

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

StreamResult SendPending() {
    if (Pending.empty()) return StreamWritten;
    StreamResult result = SendToStandardOutput(Pending.data(), Pending.size());
    Pending.clear();
    return result;
}

void BatchPresent(const std::uint8_t*, int, int, CursorShape, int) {}
int BatchNextKey() { return KeyHangUp; }
bool BatchBreakPending() { return false; }
void BatchDropKeys() {}
void BatchSleep(int) {}

const char* ErrorWords(int errorNumber) {
    switch (errorNumber) {
        case 2: return "file not found";
        case 3: return "path not found";
        case 4: return "too many open files";
        case 5: return "access denied";
        case 100: return "disk read error";
        case 101: return "disk write error";
        case 161: return "read fault";
        default: return "input or output failed";
    }
}

void BatchExit(int status) {
    // The lines made before a stop go out before its message.
    SendPending();
    if (status != 0) {
        char message[400];
        if (!LastFileName.empty() && FailedError == status) {
            std::snprintf(message, sizeof message, "magicitems: %s: Runtime error %03d: %s\n",
                          LastFileName.c_str(), status % 1000, ErrorWords(status));
        } else {
            std::snprintf(message, sizeof message, "magicitems: Runtime error %03d: %s\n",
                          status % 1000, ErrorWords(status));
        }
        WriteStandardError(message);
    }
    _exit(status);
}

int BatchOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    LastFileName = name;
    auto known = FoundTables.find(name);
    if (known == FoundTables.end()) known = FoundTables.emplace(name, FindTableFile(name)).first;
    // One found nowhere is opened as named, to fail as it always has.
    const std::string& path = known->second.empty() ? LastFileName : known->second;
    int error = UnixOpenPath(path.c_str(), handle);
    if (error != 0) FailedError = error;
    if (foundAt != nullptr) *foundAt = path;
    return error;
}

int BatchReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    int error = UnixReadBytes(handle, buffer, size, got);
    if (error != 0) FailedError = error;
    return error;
}

}  // namespace

void StartBatchPlatform() {
    // A closed pipe ends a filter quietly, as it does every Unix filter: by the signal,
    // even where the shell that started us ignored it.
    signal(SIGPIPE, SIG_DFL);
    // Past a file-size limit a write fails with EFBIG instead of killing the process in
    // the middle of a line, so that the output and the log are cut back to whole lines.
    signal(SIGXFSZ, SIG_IGN);
    GatherOutput = !isatty(STDOUT_FILENO);
    FoundTables.clear();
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

StreamResult WriteStandardOutput(const std::uint8_t* bytes, int size) {
    if (GatherOutput) {
        Pending.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        return Pending.size() >= GatherLimit ? SendPending() : StreamWritten;
    }
    return SendToStandardOutput(bytes, static_cast<std::size_t>(size));
}

StreamResult FlushStandardOutput() { return SendPending(); }

const char* LastStreamError() { return StreamError; }

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

int OpenForAppending(const char* name, FileHandle* handle, int* lastByte) {
    int fd;
    do {
        // Read as well, for the last byte.
        fd = open(name, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        NoteStreamError(errno);
        return ErrorNumberForOpen(errno);
    }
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
