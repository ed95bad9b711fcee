// TerminalSession: runs a full-screen terminal program on a pseudo terminal
// and keeps an emulated screen (libvterm) of everything it draws, so that
// end-to-end tests can send keys and look at characters, colours, cursor and
// terminal modes.
//
// All screen coordinates in this API are 1-based: column 1..cols, row 1..rows.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

// Byte sequences an xterm-like terminal sends for common keys.
namespace keys {
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Escape = "\x1b";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlC = "\x03";
}  // namespace keys

// Colour values reported by CellInfo::fg / CellInfo::bg.
inline constexpr int kDefaultColor = -1;  // the terminal's default colour
inline constexpr int kDirectRgbColor = -2;  // a 24-bit colour outside the 16-colour palette

// Maps an ANSI palette index (0..15) to the PC/DOS colour index.
// ANSI orders the low three bits as (blue, green, red) = (4, 2, 1); DOS as
// (red, green, blue) = (4, 2, 1), so red and blue swap; bit 3 (bright) is the
// same in both. Anything outside 0..15 gives -1.
int AnsiToDos(int ansi);

// Appends the UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes UTF-8 text into code points (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);

struct CellInfo {
  std::u32string text;  // every code point in the cell; U" " for an empty cell,
                        // empty for the right half of a double-width character
  char32_t ch = U' ';   // first code point; ' ' for an empty cell, 0 for the right half
                        // of a double-width character
  int width = 1;        // 2 for a double-width character, 0 for its right half
  // ANSI palette index 0..15 (SGR 30..37 -> 0..7, SGR 90..97 -> 8..15),
  // 16..255 for the extended palette, kDefaultColor when no colour was set,
  // kDirectRgbColor for a 24-bit colour not in the 16-colour palette.
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool italic = false;
};

// Cursor shape as set by DECSCUSR (ESC [ n SP q).
enum class CursorStyle { Block, Underline, Bar };

struct ExitStatus {
  bool exited = false;    // the program ended normally; `status` is its exit code
  int status = 0;
  bool signaled = false;  // the program was ended by signal `signal`
  int signal = 0;
  bool Done() const { return exited || signaled; }
};

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Runs argv[0] (searched in PATH) on a new pseudo terminal of rows x cols,
  // in directory cwd (empty: the current one). The environment is this
  // process's own, with TERM=xterm-256color and LANG=C.UTF-8, LC_ALL,
  // COLUMNS and LINES removed, then `env` applied on top (so it may override
  // TERM or LANG, or set LC_ALL). Returns false (see LastError()) if the
  // program could not be started. One program per session.
  bool Start(const std::vector<std::string>& argv, const std::string& cwd = "",
             const std::vector<std::pair<std::string, std::string>>& env = {},
             int rows = 25, int cols = 80);
  const std::string& LastError() const { return error_; }
  pid_t Pid() const { return pid_; }

  // ---- input ----
  // Writes bytes to the program's terminal input. While the program is not
  // reading, output keeps being pumped so neither side can block the other.
  bool Send(std::string_view bytes);

  // ---- output ----
  // Reads whatever output arrives within ms milliseconds (0: only what is
  // already there) into the screen. Returns the number of bytes read.
  size_t Pump(int ms);
  // Pump until pred() holds or timeoutMs passes; returns pred()'s last value.
  bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);
  // Wait until the screen shows `text` starting at (col,row), one code point
  // per cell. Throws std::out_of_range if (col,row) is off the screen.
  bool WaitForText(int col, int row, std::string_view text, int timeoutMs);
  // Wait until some row contains `text`.
  bool WaitForScreenContains(std::string_view text, int timeoutMs);

  // Every byte received from the program so far, and counters over it.
  const std::string& RawOutput() const { return raw_; }
  size_t TotalBytes() const { return raw_.size(); }
  void MarkBytes() { mark_ = raw_.size(); }
  size_t BytesSinceMark() const { return raw_.size() - mark_; }

  // ---- screen ----
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  CellInfo Cell(int col, int row) const;  // throws std::out_of_range
  // The row's cells as UTF-8 (an empty cell is a space; the right half of a
  // double-width character adds nothing).
  std::string RowText(int row) const;
  // `count` cells of a row from `col` on, as RowText does; stops at the edge.
  std::string TextAt(int col, int row, int count) const;
  // All rows, each followed by '\n'.
  std::string ScreenDump() const;

  std::pair<int, int> CursorPosition() const;  // (col, row)
  bool CursorVisible() const { return cursor_visible_; }
  bool CursorBlink() const { return cursor_blink_; }
  CursorStyle CursorShape() const { return cursor_shape_; }
  int BellCount() const { return bells_; }

  // Sets the terminal size of both the pty (the program gets SIGWINCH) and
  // the emulated screen.
  bool Resize(int rows, int cols);

  // ---- process ----
  // Waits (pumping output) until the program ends or timeoutMs passes; after
  // it ends, the remaining output is read too. Returns Done() == false on
  // timeout.
  ExitStatus WaitExit(int timeoutMs);
  bool Running();
  bool Kill(int sig);
  // Closes the terminal's master side, as a terminal window that is closed does: the
  // program's terminal hangs up. The screen keeps what it showed.
  void HangUp();

  // The modes every session's terminal starts with, those of a freshly
  // opened interactive terminal: canonical input with echo and signals
  // (ICANON, ECHO, ISIG, IEXTEN), ICRNL, IXON, IUTF8, output post-processing
  // with ONLCR, CS8, and the usual control characters (^C interrupts).
  static termios DefaultTermios();
  // The terminal's modes as read just before the program was started.
  const termios& InitialTermios() const { return initial_termios_; }
  // Terminal modes as the program left them: read right after it ended, or
  // read now while it is still running.
  termios MasterTermios() const;

 private:
  friend struct VTermHooks;  // libvterm callbacks, in the .cpp file

  bool PumpOnce(int waitMs);
  void Feed(const char* data, size_t len);
  void FlushReplies();
  bool TryReap(bool block);
  void DrainAfterExit();
  void CheckPos(int col, int row) const;

  pid_t pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  ExitStatus exit_;
  std::string error_;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;

  std::string raw_;
  size_t mark_ = 0;
  std::string replies_;  // answers the emulated terminal sends back (e.g. to ESC[6n)

  bool cursor_visible_ = true;
  bool cursor_blink_ = true;
  CursorStyle cursor_shape_ = CursorStyle::Block;
  int bells_ = 0;

  termios initial_termios_{};
  termios exit_termios_{};
};

}  // namespace e2e
