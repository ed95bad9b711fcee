// The terminal program with its clock held at the moment that gives a seed: the terminal
// side of the browser comparison, for the same rolls in both.
//
//   web_seeded_terminal --seed N      N: a decimal 32-bit seed
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "flow/program.h"
#include "platform/platform.h"

namespace {

std::uint32_t Seed = 0;

// The seed's low half is hour * 256 + minute, its high half second * 256 + hundredths.
void HeldTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    *hour = static_cast<int>((Seed >> 8) & 0xFFu);
    *minute = static_cast<int>(Seed & 0xFFu);
    *second = static_cast<int>((Seed >> 24) & 0xFFu);
    *hundredths = static_cast<int>((Seed >> 16) & 0xFFu);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--seed") != 0) return 2;
    Seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (!StartUnixPlatform()) return 1;
    Platform.TimeOfDay = HeldTimeOfDay;
    RunProgram();
    return 0;
}
