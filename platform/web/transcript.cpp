// The transcript beside the screen: each roll of the session handed to the page as text,
// from the records the program keeps of its rolls, so that what the page lists is what
// was rolled and never a reading of the screen.
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

EM_JS(void, PageTranscriptSeed, (unsigned seed), {
    MagicItemsPage.transcript.start(seed >>> 0);
});

EM_JS(void, PageTranscriptCount, (int level, int count), {
    MagicItemsPage.transcript.count(level, count);
});

EM_JS(void, PageTranscriptRoll, (const char* kind, int number, const char* to,
                                 const std::uint8_t* bytes, int size), {
    MagicItemsPage.transcript.roll(UTF8ToString(kind), number, UTF8ToString(to),
                                   HEAPU8.slice(bytes, bytes + size));
});

}  // namespace

void WebTranscriptStart(std::uint32_t seed) { PageTranscriptSeed(seed); }

void WebTranscriptCount(int level, int count) { PageTranscriptCount(level, count); }

void WebTranscriptRoll(const char* kind, int number, const char* to, const std::uint8_t* lines,
                       int size) {
    PageTranscriptRoll(kind, number, to, lines, size);
}
