// The program's one random source: a 32-bit linear congruential generator, so that a
// seed always gives the same rolls.
#pragma once

#include <cstdint>

extern std::uint32_t RandomSeed;

// Low 16 bits hour * 256 + minute, high 16 bits second * 256 + hundredths.
void SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);
// An integer from 0 to n - 1.
int RandomBelow(int n);
