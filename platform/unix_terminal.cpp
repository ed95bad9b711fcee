// The PC's screen, keyboard, clock and speaker on a Unix terminal.
//
// The terminal is put in raw mode once at start-up, and one restore routine puts it back
// on every way out: a normal end, a stop, a signal, a crash. The routine only writes
// fixed bytes and calls tcsetattr(), so a signal handler may run it too.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/unix_files.h"
#include "platform/write_all.h"

namespace {

// Filled once at start-up, before raw mode is entered. EnterRawMode works from a copy of it, so
// going raw again after a stop begins from the same modes.
termios SavedModes;
// False until SavedModes holds the terminal's real modes. RestoreTerminal and the resume handlers
// test it, since setting a zeroed termios would spoil the terminal.
bool ModesSaved = false;
const char* RestoreBytes = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h";

// Set by signal handlers, read by the main flow.
volatile sig_atomic_t BreakSeen = 0;
volatile sig_atomic_t RepaintWanted = 0;
// Both ends are non-blocking: a handler can't hang on a full pipe, and draining ends when the pipe
// is empty.
int WakePipe[2] = {-1, -1};

Renderer Display;
KeyDecoder Decoder;
std::deque<int> Keys;
std::string Output;

// What was last shown, so a resize or a resume can show it again on its own.
std::uint8_t LastScreen[ScreenBytes];
int LastColumn = 1;
int LastRow = 1;
CursorShape LastShape = CursorNormal;
bool HaveShown = false;

void RestoreTerminal() {
    WriteAllText(STDOUT_FILENO, RestoreBytes);
    // TCSAFLUSH also discards input not yet read, so keys meant for this program don't land in the
    // shell.
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedModes);
}

void EnterRawMode() {
    termios raw = SavedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // With output processing off a line feed no longer returns the carriage, which is why the
    // notice below sends \r\n.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // Without ISIG, Ctrl-C and Ctrl-Z arrive as bytes through the decoder, and TakeKey acts on
    // them.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read waits for at least one byte with no timer, so a read of 0 bytes can be taken as a
    // hang-up.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

// Closes the gap between testing a flag and starting to wait: a signal landing there leaves a byte
// in the pipe, and the poll returns at once.
void Wake() {
    if (WakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(WakePipe[1], &byte, 1);
        (void)ignored;
    }
}

void DrainWakePipe() {
    char bytes[64];
    while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

// --- signals ---------------------------------------------------------------------------

void OnFatalSignal(int signal) {
    RestoreTerminal();
    // The shell's convention for death by signal: SIGTERM, 15, gives status 143.
    _exit(128 + signal);
}

void OnCrash(int signal) {
    RestoreTerminal();
    // The handler was reset on entry: raising again ends the process as the crash would.
    raise(signal);
}

void OnInterrupt(int) {
    BreakSeen = 1;
    Wake();
}

void OnResize(int) {
    RepaintWanted = 1;
    Wake();
}

// Also covers a stop by SIGSTOP, which can't be caught, so OnSuspend had no chance to run and the
// shell may have changed the modes.
void OnContinue(int) {
    if (ModesSaved) EnterRawMode();
    RepaintWanted = 1;
    Wake();
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Gives the terminal back, lets the default action stop the process inside raise(), and takes the
// terminal again when that call returns.
void OnSuspend(int) {
    int savedErrno = errno;
    RestoreTerminal();
    InstallHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    // SIGTSTP is blocked while its own handler runs. Without this the raised signal would stay
    // pending and the process would not stop here.
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT.
    InstallHandler(SIGTSTP, OnSuspend, SA_RESTART);
    if (ModesSaved) EnterRawMode();
    RepaintWanted = 1;
    Wake();
    // The handler may have interrupted the main flow between a failed call and its look at errno.
    errno = savedErrno;
}

void InstallSignalHandlers() {
    InstallHandler(SIGTERM, OnFatalSignal, 0);
    InstallHandler(SIGHUP, OnFatalSignal, 0);
    InstallHandler(SIGQUIT, OnFatalSignal, 0);
    for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        // SA_NODEFER leaves the signal unblocked, so the raise in OnCrash acts at once. With
        // SA_RESETHAND, a second crash of the same kind during the restore ends the process
        // instead of looping.
        InstallHandler(crash, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    }
    // SA_RESTART resumes interrupted reads and writes, but poll and ppoll still return with EINTR,
    // which the waiting loops expect.
    InstallHandler(SIGINT, OnInterrupt, SA_RESTART);
    InstallHandler(SIGWINCH, OnResize, SA_RESTART);
    InstallHandler(SIGCONT, OnContinue, SA_RESTART);
    InstallHandler(SIGTSTP, OnSuspend, SA_RESTART);
    // Writing to a printer FIFO whose reader has gone then fails with EPIPE, reported as error
    // 152, instead of killing the program.
    InstallHandler(SIGPIPE, SIG_IGN, 0);
}

// --- output ----------------------------------------------------------------------------

[[noreturn]] void HangUp() {
    RestoreTerminal();
    _exit(129);
}

void SendOutput() {
    // A failed write is taken to mean that the terminal is gone, so callers have no error to
    // handle.
    if (WriteAll(STDOUT_FILENO, Output.data(), Output.size()) != 0) HangUp();
    Output.clear();
}

bool WindowBigEnough(int* columns, int* rows) {
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        *columns = ScreenColumns;
        *rows = ScreenRows;
        return true;  // nothing says otherwise
    }
    *columns = size.ws_col;
    *rows = size.ws_row;
    return size.ws_col >= ScreenColumns && size.ws_row >= ScreenRows;
}

void ReadTerminalInput();

// Shows the notice and waits until the window is at least 80 x 25 again, taking keys as
// they come so that Ctrl-Break and a hang-up still work.
void WaitForBigEnoughWindow() {
    int columns = 0, rows = 0;
    while (!WindowBigEnough(&columns, &rows)) {
        Output = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
        Output += "Magic Items needs a window of at least 80 x 25.\r\nThis one is ";
        Output += std::to_string(columns) + " x " + std::to_string(rows) + ".";
        SendOutput();
        // The notice has overwritten the screen, so the shadow copy no longer matches it and the
        // next render must repaint in full.
        InvalidateRenderer(Display);
        RepaintWanted = 0;
        while (!RepaintWanted && !BreakSeen) {
            pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) continue;
            if (waits[1].revents) DrainWakePipe();
            if (waits[0].revents) ReadTerminalInput();
        }
        // Ctrl-C ends the wait even if the window is still too small; the caller then draws anyway
        // and the break is picked up later.
        if (BreakSeen) return;
    }
}

void ShowScreen(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    if (RepaintWanted) {
        // Cleared before drawing, so a resize that arrives during the drawing sets it again and
        // gets its own repaint.
        RepaintWanted = 0;
        InvalidateRenderer(Display);
    }
    int columns = 0, rows = 0;
    if (!WindowBigEnough(&columns, &rows)) WaitForBigEnoughWindow();
    RenderScreen(Display, screen, column, row, shape, bells, Output);
    if (!Output.empty()) SendOutput();
}

void UnixPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    // A copy, because a repaint may come long after this call, when the caller's buffer may hold
    // something else.
    std::memcpy(LastScreen, screen, ScreenBytes);
    LastColumn = column;
    LastRow = row;
    LastShape = shape;
    HaveShown = true;
    ShowScreen(screen, column, row, shape, bells);
}

// A resize or a resume while the program waits: show the last screen again at once.
void RepaintIfWanted() {
    // No bells: a repaint must not sound again what the first showing already rang.
    if (RepaintWanted && HaveShown) ShowScreen(LastScreen, LastColumn, LastRow, LastShape, 0);
}

// --- input -----------------------------------------------------------------------------

void TakeKey(int key) {
    // A break goes into the flag and not the queue, so it overtakes keys typed before it.
    if (key == KeyBreak) {
        BreakSeen = 1;
    } else if (key == KeySuspend) {
        // Runs OnSuspend before raise() returns, the same path as a SIGTSTP sent from outside.
        raise(SIGTSTP);
    } else {
        Keys.push_back(key);
    }
}

// Reads what the terminal has sent; a hang-up ends the program.
void ReadTerminalInput() {
    std::uint8_t bytes[256];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) HangUp();
    int keys[MaxKeysPerByte];
    for (ssize_t i = 0; i < n; ++i) {
        // The decoder keeps its state between calls, so a key sequence split over two reads is
        // still put together.
        int count = DecodeByte(Decoder, bytes[i], keys);
        for (int k = 0; k < count; ++k) TakeKey(keys[k]);
    }
}

void DecoderTimedOut() {
    int keys[MaxKeysPerByte];
    int count = DecodeTimeout(Decoder, keys);
    for (int k = 0; k < count; ++k) TakeKey(keys[k]);
}

// The monotonic clock, so setting the system time neither stretches nor cuts short a wait.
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
        // The earlier limit wins. With no deadline (-1) the escape limit alone applies, so a lone
        // Esc isn't held back until the next key.
        if (limit < 0 || escapeLimit < limit) limit = escapeLimit;
    }
    timespec timeout;
    timespec* timeoutPointer = nullptr;
    if (limit >= 0) {
        long long left = limit - NowNanoseconds();
        // A deadline already past becomes a zero timeout, which looks once without waiting; a
        // negative one would be refused. Otherwise 1,500,000,000 ns left splits into 1 s and
        // 500,000,000 ns.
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

int UnixNextKey() {
    for (;;) {
        // Nothing in this file clears BreakSeen, so after a break each later call returns KeyBreak
        // too, ahead of any queued keys.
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
        // Other keys read here are queued for UnixNextKey, not lost.
        if (poll(&input, 1, 0) > 0) ReadTerminalInput();
    }
    return BreakSeen != 0;
}

void UnixDropKeys() {
    Keys.clear();
    // Keys wait in two places: decoded in the queue, and unread in the kernel. Both must be
    // emptied.
    tcflush(STDIN_FILENO, TCIFLUSH);
}

void UnixSleep(int milliseconds) {
    // WaitForEvents returns early for a key or a signal, so UnixSleep loops on a fixed deadline; a
    // break doesn't shorten the sleep.
    long long deadline = NowNanoseconds() + static_cast<long long>(milliseconds) * 1000000LL;
    while (NowNanoseconds() < deadline) WaitForEvents(deadline);
}

// Local time; the hundredths are cut, not rounded: 987,654,321 ns gives 98.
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

void UnixExit(int status) {
    RestoreTerminal();
    _exit(status);
}

bool LocaleIsUtf8() {
    // A C program starts in the "C" locale. Without this call nl_langinfo would not report the
    // user's own character set.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool StartUnixPlatform() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        const char message[] = "magicitems: standard input and output must be a terminal\n";
        ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        return false;
    }
    // Opened before the handlers are installed, because they write to it.
    if (pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;

    const char* term = std::getenv("TERM");
    Display.linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
    // Must be settled before the handlers go in, since a signal may call RestoreTerminal from then
    // on.
    if (Display.linuxConsole) RestoreBytes = "\x1b[0m\x1b[?0c\x1b[?7h";
    Display.utf8 = LocaleIsUtf8();

    if (tcgetattr(STDIN_FILENO, &SavedModes) != 0) return false;
    ModesSaved = true;
    // After the modes are saved and before raw mode, so a signal that ends the program in raw mode
    // finds a handler able to undo it.
    InstallSignalHandlers();
    EnterRawMode();

    // A printer that can't be opened doesn't stop the start; its first write returns 152.
    UnixOpenPrinter();
    Platform = PlatformSeam{
        UnixPresent,        UnixNextKey,   UnixBreakPending,     UnixDropKeys,
        UnixSleep,          UnixTimeOfDay, UnixExit,             UnixOpenForReading,
        UnixReadBytes,      UnixCloseFile, UnixCreateForWriting, UnixWriteLine,
        UnixWritePrinter,
    };
    return true;
}
