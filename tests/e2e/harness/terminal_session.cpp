#include "terminal_session.h"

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

namespace e2e {

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(int ms) { return Clock::now() + std::chrono::milliseconds(std::max(ms, 0)); }

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// How long to wait for output at a time while also watching for things that
// produce no output (the program ending).
constexpr int kSliceMs = 20;

// Stop one read burst after this much, so a program that never stops
// writing cannot keep a Pump() from returning.
constexpr size_t kMaxBurst = 1 << 20;

// libvterm marks the right half of a double-width character this way.
constexpr uint32_t kWideCharContinuation = 0xFFFFFFFFu;

void AppendCellText(std::string& out, const VTermScreenCell& c) {
  if (c.chars[0] == kWideCharContinuation) return;
  if (c.chars[0] == 0) {
    out += ' ';
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) AppendUtf8(out, c.chars[i]);
}

}  // namespace

int AnsiToDos(int ansi) {
  if (ansi < 0 || ansi > 15) return -1;
  static constexpr int kLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kLow[ansi & 7] | (ansi & 8);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = i + extra < text.size();
    for (int k = 0; ok && k < extra; ++k, ++j) {
      const auto cb = static_cast<unsigned char>(text[j]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cb & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i = j;
  }
  return out;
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
        s->cursor_visible_ = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORBLINK:
        s->cursor_blink_ = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        if (val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE) s->cursor_shape_ = CursorStyle::Underline;
        else if (val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT) s->cursor_shape_ = CursorStyle::Bar;
        else s->cursor_shape_ = CursorStyle::Block;
        break;
      default:
        break;
    }
    return 1;  // accepted: libvterm keeps the new value
  }

  static int Bell(void* user) {
    ++static_cast<TerminalSession*>(user)->bells_;
    return 1;
  }

  // What the emulated terminal answers (cursor position reports and the
  // like) goes back to the program, as a real terminal's would.
  static void Output(const char* s, size_t len, void* user) {
    static_cast<TerminalSession*>(user)->replies_.append(s, len);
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
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kDefaultColor;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    // A colour stored as RGB: it is a palette colour if it matches one.
    for (int i = 0; i < 16; ++i) {
      VTermColor p;
      vterm_state_get_palette_color(state, i, &p);
      vterm_state_convert_color_to_rgb(state, &p);
      if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) return i;
    }
    return kDirectRgbColor;
  }
};

// ---------------------------------------------------------------------------
// Starting and ending the program
// ---------------------------------------------------------------------------

namespace {

// The child's environment: ours, adjusted.
std::vector<std::string> BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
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
    return kv.first == "LC_ALL" || kv.first == "COLUMNS" || kv.first == "LINES";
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
  [[maybe_unused]] ssize_t n = write(fd, &f, sizeof f);
  _exit(127);
}

}  // namespace

bool TerminalSession::Start(const std::vector<std::string>& argv, const std::string& cwd,
                            const std::vector<std::pair<std::string, std::string>>& env, int rows,
                            int cols) {
  if (pid_ > 0 || vt_ != nullptr) {
    error_ = "Start: this session already ran a program";
    return false;
  }
  if (argv.empty() || rows < 1 || cols < 1) {
    error_ = "Start: empty argv or bad size";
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
    error_ = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    error_ = std::string("pipe2: ") + std::strerror(errno);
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
    error_ = std::string("forkpty: ") + std::strerror(errno);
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
  pid_ = pid;
  master_ = master;
  fcntl(master_, F_SETFD, FD_CLOEXEC);  // not to be inherited by other sessions' programs
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  tcgetattr(master_, &initial_termios_);  // on Linux the master reports the slave's modes

  ssize_t w;
  do w = write(gate[1], "g", 1);
  while (w < 0 && errno == EINTR);
  close(gate[1]);

  ChildFailure failure{};
  ssize_t got;
  do got = read(errPipe[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  close(errPipe[0]);
  if (got > 0) {
    error_ = std::string(failure.stage == 1 ? "chdir(" + cwd + ")" : "exec(" + argv[0] + ")") + ": " +
             std::strerror(failure.err);
    TryReap(true);
    close(master_);
    master_ = -1;
    pid_ = -1;
    reaped_ = false;
    exit_ = ExitStatus{};
    return false;
  }

  // The emulated screen.
  rows_ = rows;
  cols_ = cols;
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VTermHooks::Output, this);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &VTermHooks::ScreenCallbacks(), this);
  vterm_screen_enable_altscreen(screen_, 0);
  vterm_screen_reset(screen_, 1);  // also reports the initial cursor properties to us
  return true;
}

TerminalSession::~TerminalSession() {
  if (pid_ > 0 && !reaped_) {
    kill(-pid_, SIGKILL);  // its process group (it is a session leader), then itself
    kill(pid_, SIGKILL);
    TryReap(true);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

bool TerminalSession::TryReap(bool block) {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  int st = 0;
  pid_t r;
  do r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  reaped_ = true;
  if (master_ >= 0) tcgetattr(master_, &exit_termios_);
  exit_ = ExitStatus{};
  if (WIFEXITED(st)) {
    exit_.exited = true;
    exit_.status = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    exit_.signaled = true;
    exit_.signal = WTERMSIG(st);
  }
  return true;
}

bool TerminalSession::Running() { return pid_ > 0 && !TryReap(false); }

bool TerminalSession::Kill(int sig) {
  if (pid_ <= 0 || reaped_) return false;
  return kill(pid_, sig) == 0;
}

void TerminalSession::HangUp() {
  if (master_ < 0) return;
  close(master_);
  master_ = -1;
}

ExitStatus TerminalSession::WaitExit(int timeoutMs) {
  if (pid_ <= 0) return ExitStatus{};
  const auto deadline = DeadlineIn(timeoutMs);
  for (;;) {
    if (TryReap(false)) {
      DrainAfterExit();
      return exit_;
    }
    const int left = MsLeft(deadline);
    if (left <= 0) return ExitStatus{};
    PumpOnce(std::min(left, kSliceMs));
  }
}

void TerminalSession::DrainAfterExit() {
  // Normally the pty reports end-of-file as soon as everything is read. If
  // something the program started still holds the terminal, read until it
  // goes quiet instead.
  for (int i = 0; i < 10000 && !eof_; ++i)
    if (!PumpOnce(50)) break;
}

termios TerminalSession::MasterTermios() const {
  if (reaped_) return exit_termios_;
  termios now{};
  if (master_ >= 0) tcgetattr(master_, &now);
  return now;
}

// ---------------------------------------------------------------------------
// Input and output
// ---------------------------------------------------------------------------

bool TerminalSession::Send(std::string_view bytes) {
  if (master_ < 0) return false;
  const auto deadline = DeadlineIn(10000);  // safety limit only
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + off, bytes.size() - off);
    if (n > 0) {
      off += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (MsLeft(deadline) == 0) {
        error_ = "Send: the program does not read its input";
        return false;
      }
      // The program is not reading; keep its output flowing meanwhile.
      pollfd p{master_, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, kSliceMs) > 0 && (p.revents & POLLIN)) PumpOnce(0);
      continue;
    }
    error_ = std::string("Send: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void TerminalSession::Feed(const char* data, size_t len) {
  raw_.append(data, len);
  vterm_input_write(vt_, data, len);
}

void TerminalSession::FlushReplies() {
  while (!replies_.empty() && master_ >= 0) {
    const ssize_t n = write(master_, replies_.data(), replies_.size());
    if (n > 0) {
      replies_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) replies_.clear();  // no one to answer
      break;
    }
  }
}

// Waits up to waitMs for output, then reads all that is there. Returns true
// if anything was read.
bool TerminalSession::PumpOnce(int waitMs) {
  FlushReplies();
  if (master_ < 0 || eof_) {
    if (waitMs > 0) poll(nullptr, 0, waitMs);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return false;

  bool got = false;
  size_t burst = 0;
  char buf[65536];
  while (burst < kMaxBurst) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(buf, static_cast<size_t>(n));
      burst += static_cast<size_t>(n);
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    eof_ = true;  // EIO (or 0): every holder of the terminal's other side has closed it
    break;
  }
  FlushReplies();
  return got;
}

size_t TerminalSession::Pump(int ms) {
  const size_t before = raw_.size();
  const auto deadline = DeadlineIn(ms);
  do PumpOnce(MsLeft(deadline));
  while (MsLeft(deadline) > 0);
  return raw_.size() - before;
}

bool TerminalSession::WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = DeadlineIn(timeoutMs);
  for (;;) {
    if (pred()) return true;
    const int left = MsLeft(deadline);
    if (left <= 0) return false;
    if (eof_ && !Running()) return pred();  // nothing on screen can change any more
    PumpOnce(std::min(left, kSliceMs));
  }
}

bool TerminalSession::WaitForText(int col, int row, std::string_view text, int timeoutMs) {
  CheckPos(col, row);
  const std::string want(text);
  const int count = static_cast<int>(DecodeUtf8(text).size());
  return WaitUntil([&] { return col + count - 1 <= cols_ && row <= rows_ && TextAt(col, row, count) == want; },
                   timeoutMs);
}

bool TerminalSession::WaitForScreenContains(std::string_view text, int timeoutMs) {
  return WaitUntil(
      [&] {
        for (int r = 1; r <= rows_; ++r)
          if (RowText(r).find(text) != std::string::npos) return true;
        return false;
      },
      timeoutMs);
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

void TerminalSession::CheckPos(int col, int row) const {
  if (vt_ == nullptr || col < 1 || col > cols_ || row < 1 || row > rows_)
    throw std::out_of_range("TerminalSession: no cell at column " + std::to_string(col) + ", row " +
                            std::to_string(row));
}

CellInfo TerminalSession::Cell(int col, int row) const {
  CheckPos(col, row);
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);

  CellInfo info;
  if (c.chars[0] == kWideCharContinuation) {
    info.text.clear();
    info.ch = 0;
    info.width = 0;
  } else {
    if (c.chars[0] != 0) {
      info.text.clear();
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) info.text += c.chars[i];
      info.ch = info.text[0];
    } else {
      info.text.assign(1, U' ');  // not = U" ": g++ 12 -O2 warns falsely (-Wrestrict) on that
      info.ch = U' ';
    }
    info.width = c.width;
  }
  info.fg = VTermHooks::ColorIndex(state_, c.fg, true);
  info.bg = VTermHooks::ColorIndex(state_, c.bg, false);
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
  const int last = std::min(cols_, col + count - 1);
  for (int x = col; x <= last; ++x) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, x - 1}, &c);
    AppendCellText(out, c);
  }
  return out;
}

std::string TerminalSession::RowText(int row) const { return TextAt(1, row, cols_); }

std::string TerminalSession::ScreenDump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += RowText(r) + "\n";
  return out;
}

std::pair<int, int> TerminalSession::CursorPosition() const {
  if (state_ == nullptr) return {0, 0};
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return {pos.col + 1, pos.row + 1};
}

bool TerminalSession::Resize(int rows, int cols) {
  if (vt_ == nullptr || master_ < 0 || rows < 1 || cols < 1) return false;
  PumpOnce(0);  // what was drawn for the old size lands on the old-size screen
  vterm_set_size(vt_, rows, cols);
  rows_ = rows;
  cols_ = cols;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  return ioctl(master_, TIOCSWINSZ, &ws) == 0;
}

}  // namespace e2e
