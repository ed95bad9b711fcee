// A run without the full screen on Windows: the batch commands, and the streams the
// session log and the batch output are written through. Output to a pipe or a file is
// the same UTF-8 bytes as on Linux; to a console it is shown as the text it is.
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/batch/no_screen.h"
#include "platform/batch/stop.h"
#include "platform/batch/streams.h"
#include "platform/batch/gathered_output.h"
#include "platform/windows/console.h"
#include "platform/windows/files.h"
#include "platform/pc_errors.h"
#include "platform/windows/layer.h"

namespace {

char StreamError[256] = "";

std::string ErrorWords(DWORD error) {
    wchar_t words[200];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, words, 200, nullptr);
    // Windows ends its messages with a full stop and a line end; the callers add their own.
    while (length > 0 && (words[length - 1] == L'\n' || words[length - 1] == L'\r' ||
                          words[length - 1] == L'.' || words[length - 1] == L' ')) {
        --length;
    }
    return length > 0 ? Utf8FromWide(std::wstring(words, length)) : "error " + std::to_string(error);
}

void NoteStreamError(DWORD error) { std::snprintf(StreamError, sizeof StreamError, "%s", ErrorWords(error).c_str()); }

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

}  // namespace

StreamResult SendToStandardOutput(const void* bytes, std::size_t size) {
    DWORD error = WriteStream(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size);
    if (error == ERROR_SUCCESS) return StreamWritten;
    NoteStreamError(error);
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? StreamClosed : StreamFailed;
}

namespace {

void BatchExit(int status) {
    SayBatchStop(status);
    WaitIfConsoleIsOwn();
    ExitProcess(static_cast<UINT>(status));
}

int BatchOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    return OpenBatchTable(name, handle, foundAt, WinOpenPath);
}

int BatchReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    return NoteBatchReadError(WinReadBytes(handle, buffer, size, got));
}

}  // namespace

void StartBatchPlatform() {
    GatherStandardOutput(!IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)));
    ForgetBatchTables();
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

const char* LastStreamError() { return StreamError; }

void WriteStandardError(std::string_view text) {
    WriteStream(GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
}

int OpenForAppending(const char* name, FileHandle* handle, int* lastByte) {
    // Neither a device nor a folder is opened: each is refused as the item list refuses it.
    DWORD attributes = GetFileAttributesA(name);
    if (IsDeviceName(name) || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        std::snprintf(StreamError, sizeof StreamError, "%s",
                      IsDeviceName(name) ? "it is a device, not a plain file" : "it is a folder, not a plain file");
        return NotAPlainFile;
    }
    // The name comes from the command line, in the system's code page. Read as well, for
    // the last byte.
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        NoteStreamError(error);
        return ErrorNumberForOpen(error);
    }
    // A device (NUL, CON, COM1) or a pipe would take the records and keep none of them.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        std::snprintf(StreamError, sizeof StreamError, "it is a device, not a plain file");
        return NotAPlainFile;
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
        return PcTooManyOpenFiles;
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

std::string WhyNotAFolder(const char* name) {
    // The name comes from the command line, in the system's code page.
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_DIRECTORY;
        return missing ? "no such folder" : ErrorWords(error);
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "" : "not a folder";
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
