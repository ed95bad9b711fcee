// The program's entry in a browser tab: the page's platform, then the program as the
// terminal runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "flow/program.h"
#include "platform/web_platform.h"

namespace {

// A seed as the terminal program's --seed takes it: a decimal 32-bit number, or a time
// of day HH:MM:SS.CC, which gives the seed that moment of the clock would give.
bool ParseSeed(const char* text, std::uint32_t* seed) {
    unsigned hour = 0, minute = 0, second = 0, hundredths = 0;
    char end = 0;
    if (std::sscanf(text, "%2u:%2u:%2u.%2u%c", &hour, &minute, &second, &hundredths, &end) == 4) {
        if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) return false;
        *seed = ((second * 256 + hundredths) << 16) | (hour * 256 + minute);
        return true;
    }
    if (*text < '0' || *text > '9') return false;
    char* after = nullptr;
    unsigned long long number = std::strtoull(text, &after, 10);
    if (*after != '\0' || number > 0xFFFFFFFFull) return false;
    *seed = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace

int main() {
    StartWebPlatform();
    char seedText[64];
    WebSeedText(seedText, sizeof seedText);
    if (seedText[0] != '\0') {
        std::uint32_t seed = 0;
        if (!ParseSeed(seedText, &seed)) {
            WebRefuseStart("The seed in the address must be a number from 0 to 4294967295 "
                           "or a time of day HH:MM:SS.CC.", 2);
        }
        UseSeed(seed);
    }
    RunProgram();
    return 0;
}
