/*
 * Reads a whole plain file into memory, or says in words why it cannot. The path is judged by its
 * name and attributes before the opening, then the open handle by its type and size, and the
 * reading itself keeps to the same size limit.
 */
#include "platform/shared/kept_file.h"

#include <windows.h>

#include "platform/windows/files.h"
#include "tablefile/table_sizes.h"

namespace {

std::string TooLarge() {
    return "it is larger than any table file the program can use (more than " +
           std::to_string(LargestReadableTable) + " bytes)";
}

std::string SystemWords(DWORD error) {
    char words[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  words, sizeof words, nullptr);
    // Windows ends its messages with a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied". With no text for error 5, the length is 0 and the result is "error 5".
    while (length > 0 && (words[length - 1] == '\n' || words[length - 1] == '\r' || words[length - 1] == '.')) {
        words[--length] = '\0';
    }
    return length > 0 ? std::string(words) : "error " + std::to_string(error);
}

}  // namespace

bool ReadKeptFile(const char* path, std::string* contents, std::string* why) {
    contents->clear();
    if (IsDeviceName(path)) {
        *why = "it is a device, not a plain file";
        return false;
    }
    // A folder opens only with backup semantics, so it is looked at by its attributes.
    DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *why = "it is a folder, not a plain file";
        return false;
    }
    HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = "cannot be read: " + SystemWords(GetLastError());
        return false;
    }
    DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        *why = type == FILE_TYPE_PIPE ? "it is a pipe, not a plain file" : "it is a device, not a plain file";
        CloseHandle(file);
        return false;
    }
    LARGE_INTEGER size{};
    // When the size cannot be had, the limit in the loop below still holds.
    if (GetFileSizeEx(file, &size) && size.QuadPart > static_cast<LONGLONG>(LargestReadableTable)) {
        *why = TooLarge();
        CloseHandle(file);
        return false;
    }
    char chunk[4096];
    // The file may grow after its size was asked. One of exactly the limit goes round once more
    // and ends on a read of 0 bytes; a larger one stops at most 4096 bytes past the limit.
    while (contents->size() <= LargestReadableTable) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            *why = "cannot be read: " + SystemWords(GetLastError());
            // Closed only after GetLastError(), which closing could change.
            CloseHandle(file);
            return false;
        }
        if (got == 0) break;
        contents->append(chunk, got);
    }
    CloseHandle(file);
    if (contents->size() > LargestReadableTable) {
        contents->clear();
        *why = TooLarge();
        return false;
    }
    return true;
}
