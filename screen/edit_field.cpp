/*
 * Edits a short text in place: each pass redraws the whole field, then takes one key that changes
 * the buffer or the caret, until Enter returns the text. The caret stays between 0 and the
 * buffer's length.
 */
#include "screen/edit_field.h"

#include "screen/screen.h"

namespace {

bool Accepts(AcceptedCharacters accepted, int ch) {
    if (ch >= '0' && ch <= '9') return true;
    if (accepted == EditDigits) return false;
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

void RemoveAt(Text& buffer, int at) {
    for (int i = at; i + 1 < buffer.length; ++i) buffer.chars[i] = buffer.chars[i + 1];
    --buffer.length;
}

void InsertAt(Text& buffer, int at, char ch) {
    // Runs from the end down, so no character is overwritten before it has moved: inserting at 1
    // in "ABC" shifts C, then B.
    for (int i = buffer.length; i > at; --i) buffer.chars[i] = buffer.chars[i - 1];
    buffer.chars[at] = ch;
    ++buffer.length;
}

}  // namespace

Text EditField(int column, int row, int width, AcceptedCharacters accepted) {
    if (width > TextCapacity) width = TextCapacity;
    Text buffer;
    int caret = 0;
    for (;;) {
        MoveCursor(column, row);
        PutText(buffer);
        // Blanks the cells a deletion has freed.
        for (int i = buffer.length; i < width; ++i) PutText(" ");
        MoveCursor(column + caret, row);

        int ch = ReadChar();
        if (ch == KeyCodeEnter) return buffer;
        // A full field still takes Backspace and the 0 that starts an extended key, so the text
        // can be shortened.
        if (buffer.length == width && ch != KeyCodeBackspace && ch != 0) {
            Beep();
            continue;
        }
        if (ch == KeyCodeBackspace) {
            if (caret > 0) {
                RemoveAt(buffer, caret - 1);
                --caret;
            }
        } else if (Accepts(accepted, ch)) {
            InsertAt(buffer, caret, static_cast<char>(ch));
            ++caret;
        } else if (ch == 0) {
            // The second read takes the scan code that ReadChar held back after its 0.
            switch (ReadChar()) {
                case KeyCodeLeft: if (caret > 0) --caret; break;
                case KeyCodeRight: if (caret < buffer.length) ++caret; break;
                case KeyCodeDel: if (caret < buffer.length) RemoveAt(buffer, caret); break;
                case KeyCodeHome: caret = 0; break;
                case KeyCodeEnd: caret = buffer.length; break;
                default: break;
            }
        }
    }
}
