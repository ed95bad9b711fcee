#include "core/run_error.h"
#include "screen/screen.h"

namespace {

// The scan code of an extended key whose 0 has been read but not yet its code: the next
// read of either kind takes it, wherever that read is.
int WaitingScanCode = -1;

[[noreturn]] void BreakStop() {
    Platform.DropKeys();
    // Written at the cursor in the current colours, as the console echoes it.
    PutTextUnchecked("^C\r\n");
    Halt(255);
}

}  // namespace

void ResetKeyboardState() { WaitingScanCode = -1; }

void CheckBreak() {
    if (Platform.BreakPending()) BreakStop();
}

int ReadChar() {
    if (WaitingScanCode >= 0) {
        int code = WaitingScanCode;
        WaitingScanCode = -1;
        return code;
    }
    CheckBreak();
    FlushScreen();
    int key = Platform.NextKey();
    if (key == KeyBreak) BreakStop();
    if (key == KeyHangUp) Halt(129);
    if (key >= KeyExtended) {
        WaitingScanCode = key - KeyExtended;
        return 0;
    }
    return key & 0xFF;
}

int ReadKeyCode() {
    int code = ReadChar();
    if (code == 0) code = ReadChar();
    return code;
}
