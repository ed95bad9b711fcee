/*
 * Pauses on a typed mark until ReadChar returns, which is 0 for an extended key.
 */
#include "screen/continue_mark.h"

#include "screen/screen.h"

void WaitAtContinueMark() {
    TypeText(75, 23, "<CR>", ColourWhite, ColourBlack, 30, 0);
    LastKey = ReadChar();
}

void EraseContinueMark() {
    MoveCursor(75, 23);
    PutText("    ");
    EndLine();
}
