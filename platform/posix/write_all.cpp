/*
 * Calls write() in a loop, moving past the bytes already taken, until none are left or an error
 * ends it.
 */
#include "platform/shared/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool PollForRoom(int fd) {
    pollfd out{fd, POLLOUT, 0};
    // An interrupted poll() counts as room: the caller tries write() again and comes back here if
    // the descriptor is still full.
    return poll(&out, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

int WriteAll(int fd, const void* bytes, std::size_t size, std::size_t* written, WaitForRoom wait) {
    const char* from = static_cast<const char*>(bytes);
    std::size_t done = 0;
    int error = 0;
    while (done < size) {
        ssize_t n = write(fd, from + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A return of 0 sets no errno, so the error is chosen here.
        if (n == 0) {
            error = ENOSPC;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if ((wait != nullptr ? wait : PollForRoom)(fd)) continue;
            error = ECANCELED;
            break;
        }
        error = errno;
        break;
    }
    if (written != nullptr) *written = done;
    return error;
}
