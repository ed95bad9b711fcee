// The PC speaker: the console's Beep. The screen model hands over the beeps it sounded,
// each as one bell, so each sounds as one short tone.
#include "platform/windows/console.h"

namespace {
constexpr DWORD BellHertz = 1000;
constexpr DWORD BellMilliseconds = 20;
}  // namespace

void RingBells(int bells) {
    for (int i = 0; i < bells; ++i) Beep(BellHertz, BellMilliseconds);
}
