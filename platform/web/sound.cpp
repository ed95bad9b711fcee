// The speaker. The program's only sound is its beep, two short tones, which reaches this
// layer as one bell: the page plays the two tones.
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

EM_JS(void, PageBeep, (int count), { MagicItemsPage.sound.beep(count); });

}  // namespace

void WebRingBells(int bells) { PageBeep(bells); }
