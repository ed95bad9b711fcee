// Bytes to a C runtime descriptor on Windows, for the table tool: written as they are,
// with no line-end translation, so a table file or a listing has the same bytes as on
// Linux.
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/shared/write_all.h"

int WriteAll(int fd, const void* bytes, std::size_t size, std::size_t* written, WaitForRoom) {
    auto out = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    const char* from = static_cast<const char*>(bytes);
    std::size_t done = 0;
    int error = 0;
    if (out == INVALID_HANDLE_VALUE) error = EBADF;
    while (error == 0 && done < size) {
        DWORD n = 0;
        if (!WriteFile(out, from + done, static_cast<DWORD>(size - done), &n, nullptr)) {
            DWORD why = GetLastError();
            error = why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL ? ENOSPC
                    : why == ERROR_BROKEN_PIPE || why == ERROR_NO_DATA      ? EPIPE
                                                                            : EIO;
            break;
        }
        if (n == 0) {
            error = ENOSPC;
            break;
        }
        done += n;
    }
    if (written != nullptr) *written = done;
    return error;
}
