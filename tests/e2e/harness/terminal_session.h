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

// Byte sequences an xterm-like terminal sends for common keys.
inline constexpr std::string_view TypedUp = "\x1b[A";
inline constexpr std::string_view TypedDown = "\x1b[B";
inline constexpr std::string_view TypedRight = "\x1b[C";
inline constexpr std::string_view TypedLeft = "\x1b[D";
inline constexpr std::string_view TypedEnter = "\r";
inline constexpr std::string_view TypedEscape = "\x1b";
inline constexpr std::string_view TypedTab = "\t";
inline constexpr std::string_view TypedBackspace = "\x7f";
inline constexpr std::string_view TypedCtrlC = "\x03";

// Colour values reported by CellInfo::fg / CellInfo::bg.
inline constexpr int DefaultColour = -1;    // the terminal's default colour
inline constexpr int DirectRgbColour = -2;  // a 24-bit colour outside the 16-colour palette

// Maps an ANSI palette index (0..15) to the PC/DOS colour index.
// ANSI orders the low three bits as (blue, green, red) = (4, 2, 1); DOS as
// (red, green, blue) = (4, 2, 1), so red and blue swap; bit 3 (bright) is the
// same in both. Anything outside 0..15 gives -1.
int AnsiToDos(int ansi);

struct CellInfo {
    std::u32string text;  // every code point in the cell; U" " for an empty cell,
                          // empty for the right half of a double-width character
    char32_t ch = U' ';   // first code point; ' ' for an empty cell, 0 for the right half
                          // of a double-width character
    int width = 1;        // 2 for a double-width character, 0 for its right half
    // ANSI palette index 0..15 (SGR 30..37 -> 0..7, SGR 90..97 -> 8..15),
    // 16..255 for the extended palette, DefaultColour when no colour was set,
    // DirectRgbColour for a 24-bit colour not in the 16-colour palette.
    int fg = DefaultColour;
    int bg = DefaultColour;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool italic = false;
};

// Cursor shape as set by DECSCUSR (ESC [ n SP q).
enum class CursorStyle { Block, Underline, Bar };

struct ExitStatus {
    bool exited = false;  // the program ended normally; `status` is its exit code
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
    // COLUMNS, LINES, NO_COLOR, TERMINFO and TERMINFO_DIRS removed, then `env`
    // applied on top (so it may override
    // TERM or LANG, or set LC_ALL). Returns false (see LastError()) if the
    // program could not be started. One program per session.
    bool Start(const std::vector<std::string>& argv, const std::string& cwd = "",
               const std::vector<std::pair<std::string, std::string>>& env = {}, int rows = 25,
               int cols = 80);
    const std::string& LastError() const { return lastError; }
    pid_t Pid() const { return childPid; }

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
    const std::string& RawOutput() const { return rawOutput; }
    size_t TotalBytes() const { return rawOutput.size(); }
    void MarkBytes() { markedAt = rawOutput.size(); }
    size_t BytesSinceMark() const { return rawOutput.size() - markedAt; }

    // ---- screen ----
    int Rows() const { return screenRows; }
    int Cols() const { return screenColumns; }
    CellInfo Cell(int col, int row) const;  // throws std::out_of_range
    // The row's cells as UTF-8 (an empty cell is a space; the right half of a
    // double-width character adds nothing).
    std::string RowText(int row) const;
    // `count` cells of a row from `col` on, as RowText does; stops at the edge.
    std::string TextAt(int col, int row, int count) const;
    // All rows, each followed by '\n'.
    std::string ScreenDump() const;

    std::pair<int, int> CursorPosition() const;  // (col, row)
    bool CursorVisible() const { return cursorVisible; }
    bool CursorBlink() const { return cursorBlink; }
    CursorStyle CursorShape() const { return cursorShape; }
    int BellCount() const { return bells; }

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
    const termios& InitialTermios() const { return initialTermios; }
    // Terminal modes as the program left them: read right after it ended, and
    // again once nothing holds its terminal any more (what it started, such as
    // wine's console, may give the modes back a moment later), or read now while
    // it is still running.
    termios MasterTermios() const;

private:
    friend struct VTermHooks;  // libvterm callbacks, in the .cpp file

    bool PumpOnce(int waitMs);
    // WriteAll's wait for room while Send writes: pumps the program's output meanwhile.
    static bool WaitToSend(int fd);
    void Feed(const char* data, size_t len);
    void FlushReplies();
    bool TryReap(bool block);
    void DrainAfterExit();
    void CheckPos(int col, int row) const;

    pid_t childPid = -1;
    int masterFd = -1;
    bool outputEnded = false;
    bool reaped = false;
    ExitStatus exitStatus;
    std::string lastError;

    VTerm* terminal = nullptr;
    VTermScreen* vtScreen = nullptr;
    VTermState* vtState = nullptr;
    int screenRows = 0;
    int screenColumns = 0;

    std::string rawOutput;
    size_t markedAt = 0;
    std::string replies;  // answers the emulated terminal sends back (e.g. to ESC[6n)

    bool cursorVisible = true;
    bool cursorBlink = true;
    CursorStyle cursorShape = CursorStyle::Block;
    int bells = 0;

    termios initialTermios{};
    termios exitTermios{};
};

// True when the input, output, control and local mode flags are the same: the modes a
// full-screen program changes and must give back.
bool SameModes(const termios& a, const termios& b);

