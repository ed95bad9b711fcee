// The seed forms --seed takes, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/seed.h"
#include "core/random_source.h"
#include "tests/batch/run_program.h"

namespace {

// Each text goes through ParseSeed and the result is compared with a seed worked out by hand. For
// 7:05:09.01 the low half is 7 * 256 + 5 = 1797 and the high half 9 * 256 + 1 = 2305, so the hour
// may have a single digit.
TEST(Seed, DecimalAndTimeOfDayForms) {
    struct Case {
        const char* text;
        std::uint32_t seed;
    };
    // 12:34:56.78: low half 12 * 256 + 34, high half 56 * 256 + 78.
    const Case cases[] = {
        {"0", 0u},
        {"4294967295", 4294967295u},
        {"000123", 123u},
        {"12:34:56.78", (56u * 256 + 78) << 16 | (12u * 256 + 34)},
        {"00:00:00.00", 0u},
        {"23:59:59.99", (59u * 256 + 99) << 16 | (23u * 256 + 59)},
        {"7:05:09.01", (9u * 256 + 1) << 16 | (7u * 256 + 5)},
    };
    for (const Case& c : cases) {
        // Starts at 1, which no case expects, so a parse that succeeds without storing a seed
        // fails even where the answer is 0.
        std::uint32_t seed = 1;
        std::string why;
        EXPECT_TRUE(ParseSeed(c.text, &seed, &why)) << c.text << ": " << why;
        EXPECT_EQ(seed, c.seed) << c.text;
    }
    // The time form is exactly what start-up takes from the clock.
    std::uint32_t seed = 0;
    std::string why;
    ASSERT_TRUE(ParseSeed("01:02:03.04", &seed, &why));
    // Leaves its result in the global RandomSeed, so it has to run before the comparison below.
    SeedFromTimeOfDay(1, 2, 3, 4);
    EXPECT_EQ(seed, RandomSeed);
}

TEST(Seed, BadSeedsSayWhatIsWrong) {
    struct Case {
        const char* text;
        // A piece the message must contain, not the whole of it.
        const char* why;
    };
    const Case cases[] = {
        {"", "empty"},
        {"4294967296", "above 4294967295"},
        {"-1", "neither a number"},
        {"12x", "neither a number"},
        {"24:00:00.00", "hour 24 is not 0 to 23"},
        {"12:60:00.00", "minute 60 is not 0 to 59"},
        {"12:00:60.00", "second 60 is not 0 to 59"},
        {"12:00:00.100", "the hundredths have more than two digits"},
        {"12:00:00", "expected '.' after the second"},
        {"12:00.00.00", "expected ':' after the minute"},
        {"12:00:00.50x", "unexpected characters"},
        {"12:34:56.7", "the hundredths have one digit, not two"},
        {"12:34:56.", "the hundredths are missing"},
        {":00:00.00", "the hour is missing"},
    };
    for (const Case& c : cases) {
        std::uint32_t seed = 0;
        std::string why;
        EXPECT_FALSE(ParseSeed(c.text, &seed, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}

// The last check has no command: status 2 rather than the 1 of a missing terminal shows that the
// seed is refused first.
TEST(Seed, ABadSeedOnTheCommandLineIsAUsageError) {
    for (const char* bad : {"25:00:00.00", "4294967296", "soon"}) {
        // The command after the seed is a valid one, leaving the seed as the only mistake to
        // report.
        RunResult run = RunProgram({"--seed", bad, "items", "3"});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
        EXPECT_NE(run.err.find(std::string("--seed '") + bad + "'"), std::string::npos) << run.err;
    }
    // Without a terminal the full screen does not start either.
    EXPECT_EQ(RunProgram({"--seed", "24:00:00.00"}).status, 2);
}

}  // namespace
