// The keyboard, the clock and the pauses: one wait on the terminal and the wake pipe
// (ppoll), the key decoder behind it, and the lone-Esc timeout.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/unix/key_decoder.h"
#include "platform/unix/terminal.h"

volatile sig_atomic_t BreakSeen = 0;
volatile sig_atomic_t RepaintWanted = 0;

namespace {

int WakePipe[2] = {-1, -1};
KeyDecoder Decoder;
std::deque<int> Keys;

void TakeKey(int key) {
    if (key == KeyBreak) {
        BreakSeen = 1;
    } else if (key == KeySuspend) {
        // Not once Ctrl-C has been pressed: the program is on its way out, and a stop now
        // would come between the Ctrl-C and its end.
        if (!BreakSeen) raise(SIGTSTP);
    } else if (Keys.size() < KeyBufferSize) {
        Keys.push_back(key);
    }
    // A full buffer drops the key, as the PC's did: a held-down key cannot queue up
    // minutes of work.
}

void DecoderTimedOut() {
    int keys[MaxKeysPerByte];
    int count = DecodeTimeout(Decoder, keys);
    for (int k = 0; k < count; ++k) TakeKey(keys[k]);
}

long long NowNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Waits for input, a signal, or the deadline (-1: none). Keys typed meanwhile are kept.
void WaitForEvents(long long deadline) {
    long long limit = deadline;
    if (DecoderWaiting(Decoder)) {
        long long escapeLimit = NowNanoseconds() + LoneEscapeMilliseconds * 1000000LL;
        if (limit < 0 || escapeLimit < limit) limit = escapeLimit;
    }
    timespec timeout;
    timespec* timeoutPointer = nullptr;
    if (limit >= 0) {
        long long left = limit - NowNanoseconds();
        if (left < 0) left = 0;
        timeout.tv_sec = static_cast<time_t>(left / 1000000000LL);
        timeout.tv_nsec = static_cast<long>(left % 1000000000LL);
        timeoutPointer = &timeout;
    }
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    int ready = ppoll(waits, 2, timeoutPointer, nullptr);
    if (ready < 0) return;  // a signal: the caller looks at the flags
    if (waits[1].revents) DrainWakePipe();
    if (waits[0].revents) {
        ReadTerminalInput();
    } else if (ready == 0 && DecoderWaiting(Decoder)) {
        DecoderTimedOut();
    }
    RepaintIfWanted();
}

}  // namespace

void Wake() {
    if (WakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(WakePipe[1], &byte, 1);
        (void)ignored;
    }
}

bool OpenWakePipe() { return pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) == 0; }

int WakeDescriptor() { return WakePipe[0]; }

void DrainWakePipe() {
    char bytes[64];
    while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void ReadTerminalInput() {
    std::uint8_t bytes[256];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) HangUp();
    int keys[MaxKeysPerByte];
    for (ssize_t i = 0; i < n; ++i) {
        int count = DecodeByte(Decoder, bytes[i], keys);
        for (int k = 0; k < count; ++k) TakeKey(keys[k]);
    }
}

int UnixNextKey() {
    for (;;) {
        if (BreakSeen) return KeyBreak;
        if (!Keys.empty()) {
            int key = Keys.front();
            Keys.pop_front();
            return key;
        }
        RepaintIfWanted();
        WaitForEvents(-1);
    }
}

bool UnixBreakPending() {
    if (!BreakSeen) {
        // Ctrl-C typed while the program works: look without waiting.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0) ReadTerminalInput();
    }
    return BreakSeen != 0;
}

void UnixDropKeys() {
    Keys.clear();
    tcflush(STDIN_FILENO, TCIFLUSH);
}

void UnixSleep(int milliseconds) {
    long long deadline = NowNanoseconds() + static_cast<long long>(milliseconds) * 1000000LL;
    while (NowNanoseconds() < deadline) WaitForEvents(deadline);
}

void UnixTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    *hour = local.tm_hour;
    *minute = local.tm_min;
    *second = local.tm_sec;
    *hundredths = static_cast<int>(now.tv_nsec / 10000000L);
}

bool WaitForRoomOrBreak(int fd) {
    for (;;) {
        if (BreakSeen) return false;
        pollfd waits[3] = {{fd, POLLOUT, 0}, {STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        if (poll(waits, 3, -1) < 0) continue;  // a signal: look at the flags again
        if (waits[2].revents) DrainWakePipe();
        if (waits[1].revents) ReadTerminalInput();
        RepaintIfWanted();
        if (BreakSeen) return false;
        // Room, or an error or hang-up that the next write() reports.
        if (waits[0].revents) return true;
    }
}
