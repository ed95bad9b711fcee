#include "screen/screen.h"


namespace {
// A terminal has one bell, not a speaker: a beep of several tones rings it once.
bool ToneSounding = false;
}  // namespace

void ToneOn(int hertz) {
    if (hertz <= 0) return;
    if (!ToneSounding) ++PendingBells;
    ToneSounding = true;
}

void ToneOff() { ToneSounding = false; }

void Pause(int milliseconds) {
    FlushScreen();
    if (milliseconds > 0) Platform.Sleep(milliseconds);
}

void Beep() {
    ToneOn(2000);
    Pause(10);
    ToneOn(1000);
    Pause(10);
    ToneOff();
}
