// Tables and the item list file on Windows: plain files only, whole lines only, the PC's
// error numbers. The file system compares names without regard to case itself.
#include "platform/windows/files.h"
#include "platform/pc_errors.h"

#include <cctype>
#include <cstring>

#include "tablefile/cp437.h"
#include "platform/shared/open_readable_tables.h"
#include "tablefile/readable_table.h"
#include "platform/shared/table_search.h"
#include "platform/windows/console.h"

namespace {

// Open files by the program's FileHandle, with what is left to read of each table: no
// more than the file held when it was opened, so a file that grows as it is read ends.
struct OpenEntry {
    HANDLE file = INVALID_HANDLE_VALUE;
    long long left = -1;  // -1: no limit (a file written to)
};
OpenEntry OpenFiles[16];

bool IsPlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SameLetters(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

// One read of a readable table being taken in when it is opened.
int ReadTableBytes(FileHandle handle, char* buffer, int size, int* got) {
    DWORD read = 0;
    *got = 0;
    if (!ReadFile(HandleOf(handle), buffer, static_cast<DWORD>(size), &read, nullptr)) {
        return ErrorNumberForRead(GetLastError());
    }
    *got = static_cast<int>(read);
    return 0;
}

}  // namespace

int ErrorNumberForOpen(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND: return PcFileNotFound;
        case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY: case ERROR_FILENAME_EXCED_RANGE: return PcPathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES: return PcTooManyOpenFiles;
        case ERROR_WRITE_PROTECT: return PcWriteProtected;
        case ERROR_NOT_READY: return PcDriveNotReady;
        case ERROR_READ_FAULT: return PcReadFault;
        default: return PcAccessDenied;
    }
}

int ErrorNumberForRead(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return 0;
        case ERROR_NOT_READY: return PcDriveNotReady;
        case ERROR_READ_FAULT: case ERROR_CRC: case ERROR_SECTOR_NOT_FOUND: return PcReadFault;
        case ERROR_ACCESS_DENIED: return PcAccessDenied;
        default: return PcDiskReadError;
    }
}

int ErrorNumberForWrite(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return 0;
        case ERROR_WRITE_PROTECT: return PcWriteProtected;
        case ERROR_NOT_READY: return PcDriveNotReady;
        case ERROR_WRITE_FAULT: return PcWriteFault;
        default: return PcDiskWriteError;  // a full disk among them
    }
}

int ErrorNumberForPrinter(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return 0;
        case ERROR_OUT_OF_PAPER: return PcOutOfPaper;
        case ERROR_WRITE_FAULT: return PcWriteFault;
        default: return PcDriveNotReady;
    }
}

bool IsDeviceName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    }
    // The device is reached whatever extension follows, and with spaces before it.
    std::size_t length = std::strcspn(name, ".");
    while (length > 0 && name[length - 1] == ' ') --length;
    if (length == 3) {
        for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
            if (SameLetters(name, device, 3)) return true;
        }
        return false;
    }
    if (length == 4 && name[3] >= '1' && name[3] <= '9') {
        return SameLetters(name, "COM", 3) || SameLetters(name, "LPT", 3);
    }
    if (length == 6 || length == 7) {
        return SameLetters(name, "CONIN$", length) || SameLetters(name, "CONOUT$", length);
    }
    return false;
}

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return L"";
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return "";
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                        nullptr, nullptr);
    return narrow;
}

std::wstring WideFromCp437(const char* text) {
    std::wstring wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide += static_cast<wchar_t>(UnicodeFor(static_cast<std::uint8_t>(*c)));
    }
    return wide;
}

HANDLE HandleOf(FileHandle handle) {
    if (handle < 0 || handle >= static_cast<int>(std::size(OpenFiles))) return INVALID_HANDLE_VALUE;
    return OpenFiles[handle].file;
}

bool KeepHandle(HANDLE file, FileHandle* handle) {
    for (int slot = 0; slot < static_cast<int>(std::size(OpenFiles)); ++slot) {
        if (OpenFiles[slot].file == INVALID_HANDLE_VALUE) {
            OpenFiles[slot] = OpenEntry{file, -1};
            *handle = slot;
            return true;
        }
    }
    return false;
}

int WinOpenForReading(const char* name, FileHandle* handle, std::string* foundAt) {
    // Only tables are read. One found nowhere is opened as named, to fail as it always has.
    std::string path = FindTableFile(name);
    if (path.empty()) path = name;
    if (foundAt != nullptr) *foundAt = path;
    return WinOpenPath(path.c_str(), handle);
}

int WinOpenPath(const char* path, FileHandle* handle) {
    HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrorNumberForOpen(GetLastError());
    LARGE_INTEGER size;
    if (!IsPlainFile(file) || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return PcAccessDenied;  // a device or anything but a plain file is refused as a folder is
    }
    if (!KeepHandle(file, handle)) {
        CloseHandle(file);
        return PcTooManyOpenFiles;
    }
    OpenFiles[*handle].left = size.QuadPart;
    if (IsReadableTablePath(path)) {
        int readError = KeepReadableTable(*handle, size.QuadPart, ReadTableBytes);
        if (readError != 0) {
            OpenFiles[*handle] = OpenEntry{};
            CloseHandle(file);
            return readError;
        }
    }
    return 0;
}

int WinReadBytes(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    *got = 0;
    HANDLE file = HandleOf(handle);
    if (file == INVALID_HANDLE_VALUE) return PcInvalidHandle;
    if (ReadFromReadableTable(handle, buffer, size, got)) return 0;
    long long left = OpenFiles[handle].left;
    if (left >= 0 && left < size) size = static_cast<int>(left);
    if (size <= 0) return 0;
    DWORD read = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) {
        return ErrorNumberForRead(GetLastError());
    }
    *got = static_cast<int>(read);
    if (left >= 0) OpenFiles[handle].left -= read;
    return 0;
}

int WinCloseFile(FileHandle handle) {
    HANDLE file = HandleOf(handle);
    if (file == INVALID_HANDLE_VALUE) return PcInvalidHandle;
    OpenFiles[handle] = OpenEntry{};
    ForgetReadableTable(handle);
    return CloseHandle(file) ? 0 : 160;
}

int WinCreateForWriting(const char* name, FileHandle* handle) {
    // A device under the name would take the items instead of a file: LPT1 would print
    // them, CON show them, NUL lose them.
    if (IsDeviceName(name)) return PcAccessDenied;
    HANDLE file = CreateFileW(WideFromCp437(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrorNumberForOpen(GetLastError());
    // The file is emptied only once it is known to be a plain file.
    if (!IsPlainFile(file)) {
        CloseHandle(file);
        return PcAccessDenied;
    }
    if (!SetEndOfFile(file)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        return ErrorNumberForWrite(error);
    }
    if (!KeepHandle(file, handle)) {
        CloseHandle(file);
        return PcTooManyOpenFiles;
    }
    return 0;
}

int WinWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    HANDLE file = HandleOf(handle);
    if (file == INVALID_HANDLE_VALUE) return PcInvalidHandle;
    LARGE_INTEGER before{}, zero{};
    bool placed = SetFilePointerEx(file, zero, &before, FILE_CURRENT);
    DWORD done = 0;
    DWORD error = ERROR_SUCCESS;
    while (done < static_cast<DWORD>(size)) {
        DWORD written = 0;
        if (!WriteFile(file, bytes + done, static_cast<DWORD>(size) - done, &written, nullptr)) {
            error = GetLastError();
            break;
        }
        if (written == 0) {
            error = ERROR_DISK_FULL;
            break;
        }
        done += written;
    }
    if (error == ERROR_SUCCESS) return 0;
    // Never leave half an item in the file: cut it back to the last whole line.
    if (done > 0 && placed && SetFilePointerEx(file, before, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    return ErrorNumberForWrite(error);
}
