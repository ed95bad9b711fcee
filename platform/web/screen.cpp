// The screen buffer to the page: the page keeps its own copy of what it shows and
// touches only the cells that changed.
#include <emscripten.h>

#include <string_view>

#include "tablefile/cp437.h"
#include "platform/web/layer.h"

namespace {

EM_JS(void, PageShowScreen, (const std::uint8_t* screen, int column, int row, int shape), {
    MagicItemsPage.screen.present(HEAPU8.subarray(screen, screen + 4000), column, row, shape);
});

EM_JS(void, PageLearnGlyph, (int character, const char* utf8, int size), {
    MagicItemsPage.learnGlyph(character, UTF8ToString(utf8, size));
});

}  // namespace

void TeachPageGlyphs() {
    for (int character = 0; character < 256; ++character) {
        std::string_view glyph = GlyphFor(static_cast<std::uint8_t>(character), true);
        PageLearnGlyph(character, glyph.data(), static_cast<int>(glyph.size()));
    }
}

void WebPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    PageShowScreen(screen, column, row, shape);
    if (bells > 0) WebRingBells(bells);
}
