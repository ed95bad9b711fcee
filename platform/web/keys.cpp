// The keyboard: the page turns browser key events into PC key codes and queues them;
// a read waits on the queue without using the processor.
#include <emscripten.h>

#include "platform/key_table.h"
#include "platform/web/layer.h"

namespace {

EM_JS(void, PageLearnKey, (const char* name, int code), {
    MagicItemsPage.keys.learnKey(UTF8ToString(name), code);
});

EM_ASYNC_JS(int, PageWaitForKey, (), { return await MagicItemsPage.keys.next(); });
EM_JS(int, PageBreakSeen, (), { return MagicItemsPage.keys.breakSeen() ? 1 : 0; });
EM_JS(void, PageDropKeys, (), { MagicItemsPage.keys.drop(); });

// A long stretch of work without a key read or a pause would keep the page from seeing
// Ctrl-Break (and from painting); now and then the look for it gives the browser a turn.
constexpr double BreakLookMilliseconds = 50.0;
double LastTurn = 0.0;

}  // namespace

void TeachPageKeys() {
    for (int i = 0; i < KeyTableSize; ++i) PageLearnKey(KeyTable[i].webName, KeyTable[i].key);
}

int WebNextKey() {
    if (PageBreakSeen()) return KeyBreak;
    int key = PageWaitForKey();
    LastTurn = emscripten_get_now();
    return key;
}

bool WebBreakPending() {
    double now = emscripten_get_now();
    if (now - LastTurn >= BreakLookMilliseconds) {
        emscripten_sleep(0);
        LastTurn = emscripten_get_now();
    }
    return PageBreakSeen() != 0;
}

void WebDropKeys() { PageDropKeys(); }
