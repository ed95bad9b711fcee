// The random source's seed: the time of day at start-up, or one the game master gives to
// repeat a session or a batch run roll for roll.
#pragma once

#include <cstdint>
#include <string>

// Set by --seed; otherwise the seed comes from the time of day.
extern bool SeedGiven;
extern std::uint32_t GivenSeed;
// The seed the random source started from, whichever way it was taken.
extern std::uint32_t StartSeed;

// "4294967295" (the seed itself, 0 to 4294967295) or "12:34:56.78" (the seed the program
// takes when started at that time of day). False, with what is wrong in `why`, otherwise.
bool ParseSeed(const char* text, std::uint32_t* seed, std::string* why);

// Takes the seed the game master gives, as --seed does: GivenSeed and SeedGiven set. False,
// with what is wrong in `why`, when it is no seed.
bool GiveSeed(const char* text, std::string* why);

// Seeds the random source, from GivenSeed or from the time of day, and keeps StartSeed.
void SeedRandomSource();
