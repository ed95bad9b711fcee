// What the end-to-end tests and the terminal benchmark know of Magic Items itself when it
// runs in a TerminalSession: its main menu, the way into a run of items, and its printer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal_session.h"

// Limits, not measured times, at least three times what the program can take for what is
// waited on, so that a loaded 2-core machine under the sanitizers passes: AnswerWait for
// what it does at once (an answer to a key, a redraw, starting, ending), and TypingWait
// for text typed letter by letter, whose pauses add up to a known time.
constexpr int AnswerWait = 5000;
constexpr int TypingWait(int letters, int charDelay, int afterDelay = 0) {
    return AnswerWait + 3 * (letters * charDelay + afterDelay);
}

// Waits until the main menu's last entry and the footer are on screen: the title screen
// is painted and the program reads keys.
bool WaitForMenu(TerminalSession& s, int timeoutMs);

// The row (12 to 15) of the main menu entry shown highlighted, 0 while none is.
int HighlightedRow(const TerminalSession& s);

// From the main menu with its first entry highlighted: entry 2, `count` typed as the
// number of items, then the output menu's entry `destination` (1 on screen, 2 a file,
// 3 the printer) chosen. False when a screen on the way did not come within timeoutMs.
bool StartItemRun(TerminalSession& s, std::string_view count, int destination, int timeoutMs);

// True while the process waits on something other than its terminal: in write() to
// another descriptor than standard output, or in poll(), which only the wait for a
// printer uses (the key wait and the pauses use ppoll()).
bool WaitsOnThePrinter(pid_t pid);

// A printer FIFO in `folder` whose reader takes nothing for now: the pipe is filled up
// before the run, with 0 bytes, which no item line holds. The reader end is opened first,
// so that the program finds the printer ready.
struct StuckPrinter {
    explicit StuckPrinter(const std::string& folder);
    ~StuckPrinter();
    StuckPrinter(const StuckPrinter&) = delete;
    StuckPrinter& operator=(const StuckPrinter&) = delete;

    std::string path;
    int reader = -1;  // below 0 when the FIFO could not be made
    std::size_t filled = 0;
};
