// The end of the program. A tab cannot end a process: the screen stays as the program
// left it, the page says how it ended, and the module waits for nothing, for good, so
// nothing after the end runs. "Start again" makes a fresh module.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/web/layer.h"

namespace {

EM_JS(void, PageShowEnd, (int status, const char* message), {
    MagicItemsPage.end.show(status, message ? UTF8ToString(message) : "");
});

EM_ASYNC_JS(void, PageWaitForever, (), { await new Promise(function() {}); });

// The run-time error the program stops with, if it does: the page shows it as it is.
std::string RunErrorMessage;

[[noreturn]] void StopHere() {
    PageWaitForever();
    std::abort();
}

}  // namespace

void WebShowRunError(const char* message) { RunErrorMessage = message; }

void WebExit(int status) {
    PageShowEnd(status, RunErrorMessage.empty() ? nullptr : RunErrorMessage.c_str());
    StopHere();
}

void WebRefuseStart(const char* message, int status) {
    PageShowEnd(status, message);
    StopHere();
}
