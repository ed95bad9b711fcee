// The screen on the terminal: the renderer's bytes out in one write, the last screen kept
// for a repaint after a resize or a resume, and the notice while the window is too small.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/unix/renderer.h"
#include "platform/unix/terminal.h"
#include "platform/shared/last_shown.h"
#include "platform/shared/write_all.h"

namespace {

Renderer Display;
std::string Output;

void SendOutput() {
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

// Shows the notice and waits until the window is at least 80 x 25 again, taking keys as
// they come so that Ctrl-Break and a hang-up still work.
void WaitForBigEnoughWindow() {
    for (;;) {
        // Cleared before the look at the size, so that a resize coming just after the look
        // still ends the wait below.
        RepaintWanted = 0;
        int columns = 0, rows = 0;
        if (WindowBigEnough(&columns, &rows)) return;
        Output = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
        Output += "Magic Items needs a window of at least 80 x 25.\r\nThis one is ";
        Output += std::to_string(columns) + " x " + std::to_string(rows) + ".";
        SendOutput();
        InvalidateRenderer(Display);
        while (!RepaintWanted && !BreakSeen) {
            pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) continue;
            if (waits[1].revents) DrainWakePipe();
            if (waits[0].revents) ReadTerminalInput();
        }
        if (BreakSeen) return;
    }
}

void ShowScreen(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    if (RepaintWanted) {
        RepaintWanted = 0;
        InvalidateRenderer(Display);
    }
    int columns = 0, rows = 0;
    if (!WindowBigEnough(&columns, &rows)) WaitForBigEnoughWindow();
    RenderScreen(Display, screen, column, row, shape, bells, Output);
    if (!Output.empty()) SendOutput();
}

}  // namespace

void ConfigureDisplay(bool utf8, bool linuxConsole, bool monochrome) {
    Display.utf8 = utf8;
    Display.linuxConsole = linuxConsole;
    Display.monochrome = monochrome;
}

void UnixPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    KeepLastShown(screen, column, row, shape);
    ShowScreen(screen, column, row, shape, bells);
}

void RepaintIfWanted() {
    if (RepaintWanted && LastShown.any) {
        ShowScreen(LastShown.screen, LastShown.column, LastShown.row, LastShown.shape, 0);
    }
}
