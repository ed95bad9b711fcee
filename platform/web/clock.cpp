// Pauses and the time of day. A pause gives the browser its turn, so keys typed meanwhile
// are kept and the screen is painted.
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

EM_JS(void, PageTimeOfDay, (int* parts), {
    var now = new Date();
    HEAP32[(parts >> 2) + 0] = now.getHours();
    HEAP32[(parts >> 2) + 1] = now.getMinutes();
    HEAP32[(parts >> 2) + 2] = now.getSeconds();
    HEAP32[(parts >> 2) + 3] = Math.floor(now.getMilliseconds() / 10);
});

EM_JS(int, PageSeedText, (char* buffer, int size), {
    var seed = new URLSearchParams(location.search).get("seed") || "";
    stringToUTF8(seed, buffer, size);
    return lengthBytesUTF8(seed);
});

}  // namespace

int WebSeedText(char* buffer, int size) {
    buffer[0] = '\0';
    return PageSeedText(buffer, size);
}

void WebSleep(int milliseconds) {
    if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
}

void WebTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    int parts[4] = {};
    PageTimeOfDay(parts);
    *hour = parts[0];
    *minute = parts[1];
    *second = parts[2];
    *hundredths = parts[3];
}
