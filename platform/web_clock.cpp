// Pauses and the time of day. A pause gives the browser its turn, so keys typed meanwhile
// are kept and the screen is painted.
#include <emscripten.h>

#include <cstring>

#include "platform/web_platform.h"

namespace {

bool SeedGiven = false;
std::uint32_t GivenSeed = 0;

EM_JS(void, PageTimeOfDay, (int* parts), {
    var now = new Date();
    HEAP32[(parts >> 2) + 0] = now.getHours();
    HEAP32[(parts >> 2) + 1] = now.getMinutes();
    HEAP32[(parts >> 2) + 2] = now.getSeconds();
    HEAP32[(parts >> 2) + 3] = Math.floor(now.getMilliseconds() / 10);
});

EM_JS(void, PageSeedText, (char* buffer, int size), {
    var seed = new URLSearchParams(location.search).get("seed") || "";
    stringToUTF8(seed, buffer, size);
});

}  // namespace

void WebSeedText(char* buffer, int size) {
    if (size <= 0) return;
    buffer[0] = '\0';
    PageSeedText(buffer, size);
}

void UseSeed(std::uint32_t seed) {
    SeedGiven = true;
    GivenSeed = seed;
}

void WebSleep(int milliseconds) {
    if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
}

void WebTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    if (SeedGiven) {
        // The seed's low half is hour * 256 + minute, its high half second * 256 +
        // hundredths: these parts put it back together exactly.
        *hour = static_cast<int>((GivenSeed >> 8) & 0xFFu);
        *minute = static_cast<int>(GivenSeed & 0xFFu);
        *second = static_cast<int>((GivenSeed >> 24) & 0xFFu);
        *hundredths = static_cast<int>((GivenSeed >> 16) & 0xFFu);
        return;
    }
    int parts[4] = {};
    PageTimeOfDay(parts);
    *hour = parts[0];
    *minute = parts[1];
    *second = parts[2];
    *hundredths = parts[3];
}
