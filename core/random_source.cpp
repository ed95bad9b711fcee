/*
 * Draws numbers from one 32-bit seed stepped by a linear congruential generator, so that the same
 * seed and the same calls give the same results.
 */
#include "core/random_source.h"

std::uint32_t RandomSeed = 0;
DrawRecord RecordedDraws;

void SeedFromTimeOfDay(int hour, int minute, int second, int hundredths) {
    std::uint32_t low = static_cast<std::uint32_t>(hour * 256 + minute) & 0xFFFFu;
    std::uint32_t high = static_cast<std::uint32_t>(second * 256 + hundredths) & 0xFFFFu;
    RandomSeed = (high << 16) | low;
}

int RandomBelow(int n) {
    // The seed steps before n is tested, so a call with n of 0 or less still shifts every later
    // draw.
    RandomSeed = RandomSeed * 134775813u + 1u;
    if (n <= 0) return 0;
    int result = static_cast<int>((RandomSeed >> 16) % static_cast<std::uint32_t>(n));
    if (RecordedDraws.on) {
        // The count runs on past the array's limit, so a reader must cap it before using it as an
        // index.
        if (RecordedDraws.count < MostRecordedDraws) RecordedDraws.draws[RecordedDraws.count] = {n, result};
        ++RecordedDraws.count;
    }
    return result;
}
