// The printer of the Unix terminal program: a device or a file opened once, written to
// without blocking so that a printer that does not take a line is waited for together
// with the keyboard.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/pc_errors.h"
#include "platform/posix/files.h"
#include "platform/shared/write_all.h"
#include "platform/unix/terminal.h"

namespace {

// The printer as opened at start-up: a handle, or the error of the failed opening.
int PrinterHandle = -1;

}  // namespace

void UnixOpenPrinter() {
    const char* path = std::getenv("MAGICITEMS_PRINTER");
    bool chosen = path != nullptr && *path != '\0';
    if (!chosen) {
        path = access("/dev/usb/lp0", F_OK) == 0 ? "/dev/usb/lp0" : "/dev/lp0";
    }
    // Never waited for: a FIFO with no reader is a printer not ready. It stays without
    // blocking, so that a printer that does not take a line is waited for together with
    // the keyboard.
    constexpr int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    PrinterHandle = open(path, flags);
    // A file the game master names is made when it is not there yet, as an item list
    // file is, but never through a link (O_EXCL): a device is never made.
    if (PrinterHandle < 0 && errno == ENOENT && chosen) {
        PrinterHandle = open(path, flags | O_CREAT | O_EXCL, 0666);
    }
}

int UnixWritePrinter(const std::uint8_t* bytes, int size) {
    if (PrinterHandle < 0) return PcDriveNotReady;
    int error = WriteAll(PrinterHandle, bytes, static_cast<std::size_t>(size), nullptr,
                         WaitForRoomOrBreak);
    // Ctrl-C while the printer would not take the line: the line is given up, and the
    // program stops at its next look for Ctrl-C.
    if (error == ECANCELED) return 0;
    return ErrorNumberForPrinter(error);
}
