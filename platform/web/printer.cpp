// The printer: what the program prints goes to the page's printer pane, which is always
// ready.
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

EM_JS(void, PagePrint, (const std::uint8_t* bytes, int size), {
    MagicItemsPage.printer.write(HEAPU8.slice(bytes, bytes + size));
});

}  // namespace

int WebWritePrinter(const std::uint8_t* bytes, int size) {
    PagePrint(bytes, size);
    return 0;
}
