// The program's one random source: a 32-bit linear congruential generator, so that a
// seed always gives the same rolls.
#pragma once

#include <cstdint>

extern std::uint32_t RandomSeed;

// Low 16 bits hour * 256 + minute, high 16 bits second * 256 + hundredths.
void SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);
// An integer from 0 to n - 1.
int RandomBelow(int n);

// Every draw as it is made, for a trace or a log of how a roll came about. Off unless
// someone asks: recording never changes a draw.
struct RecordedDraw {
    int range;   // the n of RandomBelow(n)
    int result;  // 0 to n - 1
};
constexpr int MostRecordedDraws = 256;
struct DrawRecord {
    bool on = false;
    RecordedDraw draws[MostRecordedDraws];
    // Draws made since the count was last set to 0; only the first MostRecordedDraws are kept.
    int count = 0;
};
extern DrawRecord RecordedDraws;
