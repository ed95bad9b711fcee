// A run without the full screen on Windows: the batch commands, and the streams the
// session log and the batch output are written through. Output to a pipe or a file is
// the same UTF-8 bytes as on Linux; to a console it is shown as the text it is.
#include <io.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/batch_streams.h"
#include "platform/table_search.h"
#include "platform/win_console.h"
#include "platform/win_files.h"
#include "platform/win_platform.h"

namespace {

// The table that a batch run last failed to open or read, for the stop's message.
std::string LastFileName;
int FailedError = 0;
char StreamError[256] = "";

// Where each table was found: a batch run reads the same thirty files a hundred thousand
// times, and the search along the folders would cost more than the reading.
std::map<std::string, std::string> FoundTables;

void NoteStreamError(DWORD error) {
    wchar_t words[200];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, words, 200, nullptr);
    // Windows ends its messages with a full stop and a line end; the callers add their own.
    while (length > 0 && (words[length - 1] == L'\n' || words[length - 1] == L'\r' ||
                          words[length - 1] == L'.' || words[length - 1] == L' ')) {
        --length;
    }
    std::string text = length > 0 ? Utf8FromWide(std::wstring(words, length))
                                   : "error " + std::to_string(error);
    std::snprintf(StreamError, sizeof StreamError, "%s", text.c_str());
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Writes all the bytes, or to a console the text they are; the Windows error or 0.
DWORD WriteStream(HANDLE out, const void* bytes, std::size_t size) {
    if (IsConsole(out)) {
        std::wstring text = WideFromUtf8(std::string(static_cast<const char*>(bytes), size));
        DWORD written = 0;
        return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
                   ? ERROR_SUCCESS
                   : GetLastError();
    }
    const char* from = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!WriteFile(out, from + done, static_cast<DWORD>(size - done), &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) return ERROR_DISK_FULL;
        done += written;
    }
    return ERROR_SUCCESS;
}

// Standard output gathered into large writes when it is not a console, as a filter's
// output is; every byte is out before the program ends, by any way but a crash.
std::string Pending;
bool GatherOutput = false;
constexpr std::size_t GatherLimit = 64 * 1024;

StreamResult SendToStandardOutput(const void* bytes, std::size_t size) {
    DWORD error = WriteStream(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size);
    if (error == ERROR_SUCCESS) return StreamWritten;
    NoteStreamError(error);
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? StreamClosed : StreamFailed;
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
    ExitProcess(static_cast<UINT>(status));
}

int BatchOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    LastFileName = name;
    auto known = FoundTables.find(name);
    if (known == FoundTables.end()) known = FoundTables.emplace(name, FindTableFile(name)).first;
    // One found nowhere is opened as named, to fail as it always has.
    const std::string& path = known->second.empty() ? LastFileName : known->second;
    int error = WinOpenPath(path.c_str(), handle);
    if (error != 0) FailedError = error;
    if (foundAt != nullptr) *foundAt = path;
    return error;
}

int BatchReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    int error = WinReadBytes(handle, buffer, size, got);
    if (error != 0) FailedError = error;
    return error;
}

}  // namespace

void StartBatchPlatform() {
    GatherOutput = !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
    FoundTables.clear();
    OpenPrinter();
    Platform = PlatformSeam{
        .Present = BatchPresent,
        .NextKey = BatchNextKey,
        .BreakPending = BatchBreakPending,
        .DropKeys = BatchDropKeys,
        .Sleep = BatchSleep,
        .TimeOfDay = WinTimeOfDay,
        .Exit = BatchExit,
        .OpenForReading = BatchOpenForReading,
        .ReadBytes = BatchReadBytes,
        .CloseFile = WinCloseFile,
        .CreateForWriting = WinCreateForWriting,
        .WriteLine = WinWriteLine,
        .WritePrinter = WinWritePrinter,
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

void WriteStandardError(std::string_view text) {
    WriteStream(GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
}

int OpenForAppending(const char* name, FileHandle* handle, int* lastByte) {
    // The name comes from the command line, in the system's code page. Read as well, for
    // the last byte.
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        NoteStreamError(error);
        return ErrorNumberForOpen(error);
    }
    *lastByte = -1;
    LARGE_INTEGER size{}, last{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        last.QuadPart = size.QuadPart - 1;
        unsigned char byte = 0;
        DWORD got = 0;
        if (SetFilePointerEx(file, last, nullptr, FILE_BEGIN) && ReadFile(file, &byte, 1, &got, nullptr) &&
            got == 1) {
            *lastByte = byte;
        }
    }
    if (!KeepHandle(file, handle)) {
        CloseHandle(file);
        NoteStreamError(ERROR_TOO_MANY_OPEN_FILES);
        return 4;
    }
    return 0;
}

int AppendLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    HANDLE file = HandleOf(handle);
    LARGE_INTEGER zero{}, end{};
    // Only ever appended to, even where someone else has written to the file meanwhile.
    bool placed = SetFilePointerEx(file, zero, &end, FILE_END);
    DWORD error = WriteStream(file, bytes, static_cast<std::size_t>(size));
    if (error == ERROR_SUCCESS) return 0;
    NoteStreamError(error);
    // Half a record is no record: cut the file back to where this line began.
    if (placed && SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    return ErrorNumberForWrite(error);
}

void LocalDateAndTime(char (&text)[32]) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    TIME_ZONE_INFORMATION zone;
    DWORD kind = GetTimeZoneInformation(&zone);
    long bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias
                             : kind == TIME_ZONE_ID_STANDARD ? zone.StandardBias : 0);
    // The bias is what is added to local time to give UTC; ISO 8601 writes the other way.
    long offset = -bias;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, sign, offset / 60, offset % 60);
}
