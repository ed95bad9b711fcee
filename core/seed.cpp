/*
 * Turns a seed typed as text, or the clock, into the value the random source starts from. GiveSeed
 * keeps a parsed seed in SessionSeed, and SeedRandomSource uses it or else asks the platform for
 * the time, so GiveSeed has to run first to have an effect. Parsing goes left to right and stops
 * at the first fault, with the reason in `why`.
 */
#include "core/seed.h"

#include <string_view>

#include "platform/platform.h"
#include "core/random_source.h"

SeedChoice SessionSeed;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "is" or "has" as the field's name takes it: "the hour is", "the hundredths are".
const char* Agreeing(const char* name, const char* singular, const char* plural) {
    std::string_view field(name);
    return !field.empty() && field.back() == 's' ? plural : singular;
}

// One or two digits up to `limit` (exactly two where `twoDigits`), moving `text` past them.
bool ReadTimeField(const char*& text, int limit, const char* name, int* value, std::string* why,
                   bool twoDigits = false) {
    // The closing 0 is no digit either, so "12:" is reported as a missing minute and nothing past
    // the end is read.
    if (!IsDigit(text[0])) {
        *why = std::string("the ") + name + " " + Agreeing(name, "is", "are") + " missing";
        return false;
    }
    int number = text[0] - '0';
    ++text;
    if (IsDigit(text[0])) {
        number = number * 10 + (text[0] - '0');
        ++text;
    } else if (twoDigits) {
        // .7 is seven tenths to a reader, but seven hundredths to the clock.
        *why = std::string("the ") + name + " " + Agreeing(name, "has", "have") + " one digit, not two";
        return false;
    }
    // A third digit is refused here, so that 123:00:00.00 is told its hour is too long rather than
    // that a ':' was expected.
    if (IsDigit(text[0])) {
        *why = std::string("the ") + name + " " + Agreeing(name, "has", "have") + " more than two digits";
        return false;
    }
    if (number > limit) {
        *why = std::string("the ") + name + " " + std::to_string(number) + " is not 0 to " +
               std::to_string(limit);
        return false;
    }
    *value = number;
    return true;
}

bool ReadSeparator(const char*& text, char separator, const char* before, std::string* why) {
    if (*text != separator) {
        *why = std::string("expected '") + separator + "' after the " + before;
        return false;
    }
    ++text;
    return true;
}

bool ParseTimeOfDay(const char* text, std::uint32_t* seed, std::string* why) {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    // Each step moves `text` on for the next, and || stops at the first that fails. 7:05:09.50
    // gives 7, 5, 9 and 50; only the hundredths must have two digits.
    if (!ReadTimeField(text, 23, "hour", &hour, why) || !ReadSeparator(text, ':', "hour", why) ||
        !ReadTimeField(text, 59, "minute", &minute, why) ||
        !ReadSeparator(text, ':', "minute", why) ||
        !ReadTimeField(text, 59, "second", &second, why) ||
        !ReadSeparator(text, '.', "second", why) ||
        !ReadTimeField(text, 99, "hundredths", &hundredths, why, true)) {
        return false;
    }
    if (*text != '\0') {
        *why = "unexpected characters after the hundredths";
        return false;
    }
    // The seed as start-up makes it from the clock, so the two can never disagree.
    std::uint32_t saved = RandomSeed;
    // This writes to RandomSeed itself, so the old value is put back afterwards and parsing leaves
    // the random source where it was.
    SeedFromTimeOfDay(hour, minute, second, hundredths);
    *seed = RandomSeed;
    RandomSeed = saved;
    return true;
}

}  // namespace

bool ParseSeed(const char* text, std::uint32_t* seed, std::string* why) {
    if (*text == '\0') {
        *why = "it is empty";
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        // A colon anywhere makes the text a time, so 12:3x gets a time's message and not a
        // number's.
        if (*c == ':') return ParseTimeOfDay(text, seed, why);
    }
    std::uint64_t number = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (!IsDigit(*c)) {
            *why = "it is neither a number from 0 to 4294967295 nor a time HH:MM:SS.CC";
            return false;
        }
        number = number * 10 + static_cast<std::uint64_t>(*c - '0');
        // Tested after every digit, so `number` is at most 4294967295 before the next one and
        // cannot overflow 64 bits, however long the text.
        if (number > 0xFFFFFFFFull) {
            *why = "it is above 4294967295";
            return false;
        }
    }
    *seed = static_cast<std::uint32_t>(number);
    return true;
}

void SeedRandomSource() {
    if (SessionSeed.given) {
        RandomSeed = SessionSeed.givenSeed;
    } else {
        int hour = 0, minute = 0, second = 0, hundredths = 0;
        Platform.TimeOfDay(&hour, &minute, &second, &hundredths);
        SeedFromTimeOfDay(hour, minute, second, hundredths);
    }
    SessionSeed.start = RandomSeed;
}

bool GiveSeed(const char* text, std::string* why) {
    // A failed parse returns before it writes the seed, so an earlier givenSeed stays as it was.
    if (!ParseSeed(text, &SessionSeed.givenSeed, why)) return false;
    SessionSeed.given = true;
    return true;
}
