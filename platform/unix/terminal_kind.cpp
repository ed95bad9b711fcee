// What the terminal can show, from TERM and its terminfo entry (through the terminfo
// library, which knows every terminal's entry and format better than a reader of our own
// would), and from NO_COLOR. Nothing is sent to the terminal or read from it.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/unix/terminal.h"

// Last: term.h makes a macro of every capability's name.
#include <curses.h>
#include <term.h>

TerminalKind ReadTerminalKind() {
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return TerminalWithoutCursor;
    const char* noColour = std::getenv("NO_COLOR");
    bool colourRefused = noColour != nullptr && *noColour != '\0';
    // A terminal terminfo does not know (or no TERM) is drawn on as it always was: every
    // terminal emulator in use takes the ANSI sequences the renderer sends.
    int known = 0;
    if (term == nullptr || *term == '\0' || setupterm(term, STDOUT_FILENO, &known) != OK ||
        known != 1) {
        return colourRefused ? TerminalMonochrome : TerminalInColour;
    }
    const char* cursorAddress = tigetstr("cup");
    bool canPlaceCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    int colours = tigetnum("colors");
    del_curterm(cur_term);
    if (!canPlaceCursor) return TerminalWithoutCursor;
    if (colourRefused || colours < 8) return TerminalMonochrome;
    return TerminalInColour;
}
