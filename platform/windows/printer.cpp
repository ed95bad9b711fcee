// The printer: LPT1, or the device or file in MAGICITEMS_PRINTER (a file is appended to).
// Opened once at start-up; a file named in MAGICITEMS_PRINTER is made when it is not there
// yet, as an item list file is. A failed opening stops the program only at the first line
// printed, as most machines have no printer.
#include <cstdlib>

#include "platform/windows/console.h"
#include "platform/windows/files.h"
#include "platform/pc_errors.h"

namespace {
HANDLE Printer = INVALID_HANDLE_VALUE;
}  // namespace

void OpenPrinter() {
    // Both starts open it; the second takes the place of the first.
    if (Printer != INVALID_HANDLE_VALUE) CloseHandle(Printer);
    std::wstring path = L"LPT1";
    DWORD disposition = OPEN_EXISTING;
    if (const wchar_t* chosen = _wgetenv(L"MAGICITEMS_PRINTER"); chosen != nullptr && *chosen != L'\0') {
        path = chosen;
        disposition = OPEN_ALWAYS;
    }
    Printer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Printer != INVALID_HANDLE_VALUE && GetFileType(Printer) == FILE_TYPE_DISK) {
        LARGE_INTEGER zero{};
        SetFilePointerEx(Printer, zero, nullptr, FILE_END);
    }
}

int WinWritePrinter(const std::uint8_t* bytes, int size) {
    if (Printer == INVALID_HANDLE_VALUE) return PcDriveNotReady;
    DWORD done = 0;
    while (done < static_cast<DWORD>(size)) {
        DWORD written = 0;
        if (!WriteFile(Printer, bytes + done, static_cast<DWORD>(size) - done, &written, nullptr)) {
            return ErrorNumberForPrinter(GetLastError());
        }
        if (written == 0) return PcDriveNotReady;
        done += written;
    }
    return 0;
}
