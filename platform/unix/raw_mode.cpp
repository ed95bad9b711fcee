// The terminal in raw mode, and the one restore that puts it back on every way out: a
// normal end, a stop, a signal, a crash.
//
// The restore only writes fixed bytes and calls tcsetattr(), so a signal handler may run
// it. Every way out goes through LeaveTerminal(), which blocks all signals first: once the
// restore has turned the terminal's signal keys back on, a Ctrl-Z or Ctrl-\ typed behind a
// Ctrl-C can no longer stop the process or end it with another status.
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/batch/streams.h"
#include "platform/shared/table_search.h"
#include "platform/posix/files.h"
#include "platform/unix/layer.h"
#include "platform/unix/terminal.h"
#include "platform/shared/write_all.h"

namespace {

termios SavedModes;
bool ModesSaved = false;
const char* RestoreBytes = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h";

void RestoreTerminal() {
    WriteAllText(STDOUT_FILENO, RestoreBytes);
    if (ModesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedModes);
}

void BlockAllSignals() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
}

// Every handler runs with all other signals blocked, so none can cut into another.
void InstallHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void OnFatalSignal(int signal) { LeaveTerminal(128 + signal); }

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

void OnContinue(int) {
    if (ModesSaved) EnterRawMode();
    RepaintWanted = 1;
    Wake();
}

void OnSuspend(int) {
    int savedErrno = errno;
    RestoreTerminal();
    InstallHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT. SIGTSTP is blocked again before its handler comes back,
    // so a second Ctrl-Z waits until this one is done.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    InstallHandler(SIGTSTP, OnSuspend, SA_RESTART);
    if (ModesSaved) EnterRawMode();
    RepaintWanted = 1;
    Wake();
    errno = savedErrno;
}

// Every signal whose default ends the process, but for the crashes, SIGINT (Ctrl-Break)
// and the ignored SIGPIPE and SIGXFSZ.
const int EndingSignals[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
    SIGPWR, SIGSYS, SIGTRAP,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void InstallSignalHandlers() {
    for (int signal : EndingSignals) InstallHandler(signal, OnFatalSignal, 0);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        InstallHandler(signal, OnFatalSignal, 0);
    }
    for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        InstallHandler(crash, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    }
    InstallHandler(SIGINT, OnInterrupt, SA_RESTART);
    InstallHandler(SIGWINCH, OnResize, SA_RESTART);
    InstallHandler(SIGCONT, OnContinue, SA_RESTART);
    InstallHandler(SIGTSTP, OnSuspend, SA_RESTART);
    InstallHandler(SIGPIPE, SIG_IGN, 0);
    // Past a file-size limit a write fails with EFBIG instead of killing the process in
    // the middle of a line: the item list is cut back to its last whole line, as on a
    // full disk.
    InstallHandler(SIGXFSZ, SIG_IGN, 0);
}

bool LocaleIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

void EnterRawMode() {
    termios raw = SavedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

void LeaveTerminal(int status) {
    BlockAllSignals();
    RestoreTerminal();
    WriteMissingTableNote(STDERR_FILENO);
    _exit(status);
}

void HangUp() { LeaveTerminal(129); }

void UnixExit(int status) { LeaveTerminal(status); }

bool StartUnixPlatform() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        WriteAllText(STDERR_FILENO, "magicitems: standard input and output must be a terminal\n");
        return false;
    }
    TerminalKind kind = ReadTerminalKind();
    if (kind == TerminalWithoutCursor) {
        WriteAllText(STDERR_FILENO,
                     "magicitems: this terminal cannot place the cursor, so the full screen "
                     "cannot be drawn; the commands items, weapons, count and hoard need none "
                     "(see magicitems --help)\n");
        return false;
    }
    if (!OpenWakePipe()) return false;

    const char* term = std::getenv("TERM");
    bool linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
    if (linuxConsole) RestoreBytes = "\x1b[0m\x1b[?0c\x1b[?7h";
    ConfigureDisplay(LocaleIsUtf8(), linuxConsole, kind == TerminalMonochrome);

    if (tcgetattr(STDIN_FILENO, &SavedModes) != 0) return false;
    ModesSaved = true;
    InstallSignalHandlers();
    EnterRawMode();

    UnixOpenPrinter();
    Platform = PlatformSeam{
        .Present = UnixPresent,
        .NextKey = UnixNextKey,
        .BreakPending = UnixBreakPending,
        .DropKeys = UnixDropKeys,
        .Sleep = UnixSleep,
        .TimeOfDay = UnixTimeOfDay,
        .Exit = UnixExit,
        .OpenForReading = UnixOpenForReading,
        .ReadBytes = UnixReadBytes,
        .CloseFile = UnixCloseFile,
        .CreateForWriting = UnixCreateForWriting,
        .WriteLine = UnixWriteLine,
        .WritePrinter = UnixWritePrinter,
        .Shell = ShellStreams(),
    };
    return true;
}
