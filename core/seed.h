// The random source's seed: the time of day at start-up, or one the game master gives to
// repeat a session or a batch run roll for roll.
#pragma once

#include <cstdint>
#include <string>

// Where the random source's seed comes from, and what it was.
struct SeedChoice {
    // Set by --seed; otherwise the seed comes from the time of day.
    bool given = false;
    std::uint32_t givenSeed = 0;
    // The seed the random source started from, whichever way it was taken.
    std::uint32_t start = 0;
};
extern SeedChoice SessionSeed;

// "4294967295" (the seed itself, 0 to 4294967295) or "12:34:56.78" (the seed the program
// takes when started at that time of day). False, with what is wrong in `why`, otherwise.
bool ParseSeed(const char* text, std::uint32_t* seed, std::string* why);

// Takes the seed the game master gives, as --seed does: SessionSeed.givenSeed and
// SessionSeed.given set. False, with what is wrong in `why`, when it is no seed.
bool GiveSeed(const char* text, std::string* why);

// Seeds the random source, from SessionSeed.givenSeed or from the time of day, and keeps
// SessionSeed.start.
void SeedRandomSource();
