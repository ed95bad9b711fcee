#include "screen/screen.h"

void TypeText(int column, int row, std::string_view text, int foreground, int background,
              int charDelay, int afterDelay) {
    // A copy, because the text may be a view of something the writing below changes.
    Text copy = MakeText(text);
    SetTypingCursor();
    MoveCursor(column, row);
    SetColours(foreground, background);
    for (int i = 0; i < copy.length; ++i) {
        PutText(std::string_view(copy.chars + i, 1));
        Pause(charDelay);
    }
    HideCursor();
    Pause(afterDelay);
}
