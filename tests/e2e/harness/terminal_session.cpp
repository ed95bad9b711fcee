#include "terminal_session.h"

#include "tablefile/utf8.h"
#include "platform/shared/write_all.h"

#include <vterm.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(int ms) {
    return Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
}

int MsLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// How long to wait for output at a time while also watching for things that
// produce no output (the program ending).
constexpr int SliceMilliseconds = 20;

// Stop one read burst after this much, so a program that never stops
// writing cannot keep a Pump() from returning.
constexpr size_t MaxBurst = 1 << 20;

// libvterm marks the right half of a double-width character this way.
constexpr uint32_t WideCharContinuation = 0xFFFFFFFFu;

void AppendCellText(std::string& out, const VTermScreenCell& c) {
    if (c.chars[0] == WideCharContinuation) return;
    if (c.chars[0] == 0) {
        out += ' ';
        return;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
        AppendUtf8(out, c.chars[i]);
}

}  // namespace

int AnsiToDos(int ansi) {
    if (ansi < 0 || ansi > 15) return -1;
    static constexpr int LowBits[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return LowBits[ansi & 7] | (ansi & 8);
}

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

termios TerminalSession::DefaultTermios() {
    // The modes of a freshly opened interactive terminal ("stty sane").
    termios t{};
    t.c_iflag = BRKINT | ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
    t.c_cc[VINTR] = 0x03;   // ^C
    t.c_cc[VQUIT] = 0x1C;   // ^backslash
    t.c_cc[VERASE] = 0x7F;  // DEL
    t.c_cc[VKILL] = 0x15;   // ^U
    t.c_cc[VEOF] = 0x04;    // ^D
    t.c_cc[VSTART] = 0x11;  // ^Q
    t.c_cc[VSTOP] = 0x13;   // ^S
    t.c_cc[VSUSP] = 0x1A;   // ^Z
    t.c_cc[VREPRINT] = 0x12;
    t.c_cc[VWERASE] = 0x17;
    t.c_cc[VLNEXT] = 0x16;
    t.c_cc[VDISCARD] = 0x0F;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

// ---------------------------------------------------------------------------
// libvterm callbacks
// ---------------------------------------------------------------------------

struct VTermHooks {
    static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
        auto* s = static_cast<TerminalSession*>(user);
        switch (prop) {
            case VTERM_PROP_CURSORVISIBLE:
                s->cursorVisible = val->boolean != 0;
                break;
            case VTERM_PROP_CURSORBLINK:
                s->cursorBlink = val->boolean != 0;
                break;
            case VTERM_PROP_CURSORSHAPE:
                if (val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE)
                    s->cursorShape = CursorStyle::Underline;
                else if (val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT)
                    s->cursorShape = CursorStyle::Bar;
                else
                    s->cursorShape = CursorStyle::Block;
                break;
            default:
                break;
        }
        return 1;  // accepted: libvterm keeps the new value
    }

    static int Bell(void* user) {
        ++static_cast<TerminalSession*>(user)->bells;
        return 1;
    }

    // What the emulated terminal answers (cursor position reports and the
    // like) goes back to the program, as a real terminal's would.
    static void Output(const char* s, size_t len, void* user) {
        static_cast<TerminalSession*>(user)->replies.append(s, len);
    }

    static const VTermScreenCallbacks& ScreenCallbacks() {
        static const VTermScreenCallbacks cb = [] {
            VTermScreenCallbacks c{};
            c.settermprop = &SetTermProp;
            c.bell = &Bell;
            return c;
        }();
        return cb;
    }

    // A cell colour as an ANSI palette index (see CellInfo).
    static int ColorIndex(VTermState* state, VTermColor c, bool foreground) {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
            return DefaultColour;
        if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
        // A colour stored as RGB: it is a palette colour if it matches one.
        for (int i = 0; i < 16; ++i) {
            VTermColor p;
            vterm_state_get_palette_color(state, i, &p);
            vterm_state_convert_color_to_rgb(state, &p);
            if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue)
                return i;
        }
        return DirectRgbColour;
    }
};

// ---------------------------------------------------------------------------
// Starting and ending the program
// ---------------------------------------------------------------------------

namespace {

// The child's environment: ours, adjusted.
std::vector<std::string> BuildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::pair<std::string, std::string>> vars;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string_view kv(*e);
        const size_t eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        vars.emplace_back(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
    }
    auto set = [&vars](const std::string& key, const std::string& value) {
        for (auto& [k, v] : vars)
            if (k == key) {
                v = value;
                return;
            }
        vars.emplace_back(key, value);
    };
    std::erase_if(vars, [](const auto& kv) {
        return kv.first == "LC_ALL" || kv.first == "COLUMNS" || kv.first == "LINES" ||
               kv.first == "NO_COLOR" || kv.first == "TERMINFO" || kv.first == "TERMINFO_DIRS";
    });
    set("TERM", "xterm-256color");
    set("LANG", "C.UTF-8");
    for (const auto& [k, v] : extra) set(k, v);

    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

// What the child reports through the error pipe when it cannot exec.
struct ChildFailure {
    int stage;  // 1: chdir, 2: exec
    int err;
};

[[noreturn]] void ChildFail(int fd, int stage) {
    const ChildFailure f{stage, errno};
    WriteAll(fd, &f, sizeof f);
    _exit(127);
}

}  // namespace

bool TerminalSession::Start(const std::vector<std::string>& argv, const std::string& cwd,
                            const std::vector<std::pair<std::string, std::string>>& env, int rows,
                            int cols) {
    if (childPid > 0 || terminal != nullptr) {
        lastError = "Start: this session already ran a program";
        return false;
    }
    if (argv.empty() || rows < 1 || cols < 1) {
        lastError = "Start: empty argv or bad size";
        return false;
    }

    // Everything the child needs is prepared before fork.
    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    const std::vector<std::string> envStrings = BuildEnvironment(env);
    std::vector<char*> cenv;
    for (const auto& e : envStrings) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    // gate: the child waits on it until the parent has read the initial modes.
    // errPipe: the child reports a failed chdir/exec; closed by a successful exec.
    int gate[2];
    int errPipe[2];
    if (pipe2(gate, O_CLOEXEC) != 0) {
        lastError = std::string("pipe2: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        lastError = std::string("pipe2: ") + std::strerror(errno);
        close(gate[0]);
        close(gate[1]);
        return false;
    }

    const termios modes = DefaultTermios();
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, &modes, &ws);
    if (pid < 0) {
        lastError = std::string("forkpty: ") + std::strerror(errno);
        for (int fd : {gate[0], gate[1], errPipe[0], errPipe[1]}) close(fd);
        return false;
    }

    if (pid == 0) {
        // Child: stdin/stdout/stderr are the pty slave, it is the session leader.
        close(gate[1]);
        close(errPipe[0]);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);  // ignored signals would survive exec
        char go = 0;
        ssize_t r;
        do r = read(gate[0], &go, 1);
        while (r < 0 && errno == EINTR);
        if (r != 1) _exit(127);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) ChildFail(errPipe[1], 1);
        execvpe(cargv[0], cargv.data(), cenv.data());
        ChildFail(errPipe[1], 2);
    }

    // Parent.
    close(gate[0]);
    close(errPipe[1]);
    childPid = pid;
    masterFd = master;
    fcntl(masterFd, F_SETFD, FD_CLOEXEC);  // not to be inherited by other sessions' programs
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    tcgetattr(masterFd, &initialTermios);  // on Linux the master reports the slave's modes

    WriteAll(gate[1], "g", 1);
    close(gate[1]);

    ChildFailure failure{};
    ssize_t got;
    do got = read(errPipe[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(errPipe[0]);
    if (got > 0) {
        lastError =
            std::string(failure.stage == 1 ? "chdir(" + cwd + ")" : "exec(" + argv[0] + ")") +
            ": " + std::strerror(failure.err);
        TryReap(true);
        close(masterFd);
        masterFd = -1;
        childPid = -1;
        reaped = false;
        exitStatus = ExitStatus{};
        return false;
    }

    // The emulated screen.
    screenRows = rows;
    screenColumns = cols;
    terminal = vterm_new(rows, cols);
    vterm_set_utf8(terminal, 1);
    vterm_output_set_callback(terminal, &VTermHooks::Output, this);
    vtState = vterm_obtain_state(terminal);
    vtScreen = vterm_obtain_screen(terminal);
    vterm_screen_set_callbacks(vtScreen, &VTermHooks::ScreenCallbacks(), this);
    vterm_screen_enable_altscreen(vtScreen, 0);
    vterm_screen_reset(vtScreen, 1);  // also reports the initial cursor properties to us
    return true;
}

TerminalSession::~TerminalSession() {
    if (childPid > 0 && !reaped) {
        kill(-childPid, SIGKILL);  // its process group (it is a session leader), then itself
        kill(childPid, SIGKILL);
        TryReap(true);
    }
    if (masterFd >= 0) close(masterFd);
    if (terminal != nullptr) vterm_free(terminal);
}

bool TerminalSession::TryReap(bool block) {
    if (reaped) return true;
    if (childPid <= 0) return false;
    int st = 0;
    pid_t r;
    do r = waitpid(childPid, &st, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != childPid) return false;
    reaped = true;
    if (masterFd >= 0) tcgetattr(masterFd, &exitTermios);
    exitStatus = ExitStatus{};
    if (WIFEXITED(st)) {
        exitStatus.exited = true;
        exitStatus.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        exitStatus.signaled = true;
        exitStatus.signal = WTERMSIG(st);
    }
    return true;
}

bool TerminalSession::Running() { return childPid > 0 && !TryReap(false); }

bool TerminalSession::Kill(int sig) {
    if (childPid <= 0 || reaped) return false;
    return kill(childPid, sig) == 0;
}

void TerminalSession::HangUp() {
    if (masterFd < 0) return;
    close(masterFd);
    masterFd = -1;
}

ExitStatus TerminalSession::WaitExit(int timeoutMs) {
    if (childPid <= 0) return ExitStatus{};
    const auto deadline = DeadlineIn(timeoutMs);
    for (;;) {
        if (TryReap(false)) {
            DrainAfterExit();
            return exitStatus;
        }
        const int left = MsLeft(deadline);
        if (left <= 0) return ExitStatus{};
        PumpOnce(std::min(left, SliceMilliseconds));
    }
}

void TerminalSession::DrainAfterExit() {
    // Normally the pty reports end-of-file as soon as everything is read. If
    // something the program started still holds the terminal, read until it
    // goes quiet instead.
    for (int i = 0; i < 10000 && !outputEnded; ++i)
        if (!PumpOnce(50)) break;
}

termios TerminalSession::MasterTermios() const {
    if (reaped) return exitTermios;
    termios now{};
    if (masterFd >= 0) tcgetattr(masterFd, &now);
    return now;
}

// ---------------------------------------------------------------------------
// Input and output
// ---------------------------------------------------------------------------

namespace {

// The session whose input is being written, and until when: WriteAll's wait for room
// has no other way to reach them.
TerminalSession* SendingSession = nullptr;
Clock::time_point SendDeadline;

}  // namespace

bool TerminalSession::WaitToSend(int fd) {
    if (SendingSession == nullptr || MsLeft(SendDeadline) == 0) return false;
    // The program is not reading; keep its output flowing meanwhile.
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, SliceMilliseconds) > 0 && (p.revents & POLLIN)) SendingSession->PumpOnce(0);
    return true;
}

bool TerminalSession::Send(std::string_view bytes) {
    if (masterFd < 0) return false;
    SendingSession = this;
    SendDeadline = DeadlineIn(10000);  // safety limit only
    int error =
        WriteAll(masterFd, bytes.data(), bytes.size(), nullptr, &TerminalSession::WaitToSend);
    SendingSession = nullptr;
    if (error == ECANCELED) {
        lastError = "Send: the program does not read its input";
        return false;
    }
    if (error != 0) {
        lastError = std::string("Send: ") + std::strerror(error);
        return false;
    }
    return true;
}

void TerminalSession::Feed(const char* data, size_t len) {
    rawOutput.append(data, len);
    vterm_input_write(terminal, data, len);
}

namespace {

bool GiveUpAtOnce(int) { return false; }

}  // namespace

void TerminalSession::FlushReplies() {
    if (replies.empty() || masterFd < 0) return;
    std::size_t written = 0;
    int error = WriteAll(masterFd, replies.data(), replies.size(), &written, GiveUpAtOnce);
    replies.erase(0, written);
    // Anything but a full terminal means no one is there to answer.
    if (error != 0 && error != ECANCELED) replies.clear();
}

// Waits up to waitMs for output, then reads all that is there. Returns true
// if anything was read.
bool TerminalSession::PumpOnce(int waitMs) {
    FlushReplies();
    if (masterFd < 0 || outputEnded) {
        if (waitMs > 0) poll(nullptr, 0, waitMs);
        return false;
    }
    pollfd p{masterFd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;

    bool got = false;
    size_t burst = 0;
    char buf[65536];
    while (burst < MaxBurst) {
        const ssize_t n = read(masterFd, buf, sizeof buf);
        if (n > 0) {
            Feed(buf, static_cast<size_t>(n));
            burst += static_cast<size_t>(n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        outputEnded = true;  // EIO (or 0): every holder of the terminal's other side has closed it
        // What the program started may outlive it and give the terminal its modes back
        // only as it lets go (wine's console does): the modes are those it left.
        if (termios left{}; reaped && tcgetattr(masterFd, &left) == 0) exitTermios = left;
        break;
    }
    FlushReplies();
    return got;
}

size_t TerminalSession::Pump(int ms) {
    const size_t before = rawOutput.size();
    const auto deadline = DeadlineIn(ms);
    do PumpOnce(MsLeft(deadline));
    while (MsLeft(deadline) > 0);
    return rawOutput.size() - before;
}

bool TerminalSession::WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = DeadlineIn(timeoutMs);
    for (;;) {
        if (pred()) return true;
        const int left = MsLeft(deadline);
        if (left <= 0) return false;
        if (outputEnded && !Running()) return pred();  // nothing on screen can change any more
        PumpOnce(std::min(left, SliceMilliseconds));
    }
}

bool TerminalSession::WaitForText(int col, int row, std::string_view text, int timeoutMs) {
    CheckPos(col, row);
    const std::string want(text);
    const int count = static_cast<int>(DecodeUtf8(text).size());
    return WaitUntil(
        [&] {
            return col + count - 1 <= screenColumns && row <= screenRows &&
                   TextAt(col, row, count) == want;
        },
        timeoutMs);
}

bool TerminalSession::WaitForScreenContains(std::string_view text, int timeoutMs) {
    return WaitUntil(
        [&] {
            for (int r = 1; r <= screenRows; ++r)
                if (RowText(r).find(text) != std::string::npos) return true;
            return false;
        },
        timeoutMs);
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

void TerminalSession::CheckPos(int col, int row) const {
    if (terminal == nullptr || col < 1 || col > screenColumns || row < 1 || row > screenRows)
        throw std::out_of_range("TerminalSession: no cell at column " + std::to_string(col) +
                                ", row " + std::to_string(row));
}

CellInfo TerminalSession::Cell(int col, int row) const {
    CheckPos(col, row);
    VTermScreenCell c{};
    vterm_screen_get_cell(vtScreen, VTermPos{row - 1, col - 1}, &c);

    CellInfo info;
    if (c.chars[0] == WideCharContinuation) {
        info.text.clear();
        info.ch = 0;
        info.width = 0;
    } else {
        if (c.chars[0] != 0) {
            info.text.clear();
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
                info.text += c.chars[i];
            info.ch = info.text[0];
        } else {
            info.text.assign(1, U' ');  // not = U" ": g++ 12 -O2 warns falsely (-Wrestrict) on that
            info.ch = U' ';
        }
        info.width = c.width;
    }
    info.fg = VTermHooks::ColorIndex(vtState, c.fg, true);
    info.bg = VTermHooks::ColorIndex(vtState, c.bg, false);
    info.bold = c.attrs.bold != 0;
    info.blink = c.attrs.blink != 0;
    info.reverse = c.attrs.reverse != 0;
    info.underline = c.attrs.underline != 0;
    info.italic = c.attrs.italic != 0;
    return info;
}

std::string TerminalSession::TextAt(int col, int row, int count) const {
    CheckPos(col, row);
    std::string out;
    const int last = std::min(screenColumns, col + count - 1);
    for (int x = col; x <= last; ++x) {
        VTermScreenCell c{};
        vterm_screen_get_cell(vtScreen, VTermPos{row - 1, x - 1}, &c);
        AppendCellText(out, c);
    }
    return out;
}

std::string TerminalSession::RowText(int row) const { return TextAt(1, row, screenColumns); }

std::string TerminalSession::ScreenDump() const {
    std::string out;
    for (int r = 1; r <= screenRows; ++r) out += RowText(r) + "\n";
    return out;
}

std::pair<int, int> TerminalSession::CursorPosition() const {
    if (vtState == nullptr) return {0, 0};
    VTermPos pos{};
    vterm_state_get_cursorpos(vtState, &pos);
    return {pos.col + 1, pos.row + 1};
}

bool TerminalSession::Resize(int rows, int cols) {
    if (terminal == nullptr || masterFd < 0 || rows < 1 || cols < 1) return false;
    PumpOnce(0);  // what was drawn for the old size lands on the old-size screen
    vterm_set_size(terminal, rows, cols);
    screenRows = rows;
    screenColumns = cols;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    return ioctl(masterFd, TIOCSWINSZ, &ws) == 0;
}
