// The one UTF-8 codec below the seam: what it writes, what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "tablefile/utf8.h"

namespace {

TEST(Utf8, EveryLengthRoundTripsAndWhatHasNoFormIsReplaced) {
    const char32_t codePoints[] = {0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x2588, 0xFFFD,
                                   0x10000, 0x1F642, 0x10FFFF};
    for (char32_t c : codePoints) {
        std::string bytes;
        AppendUtf8(bytes, c);
        EXPECT_EQ(bytes.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u) << static_cast<unsigned long>(c);
        EXPECT_EQ(DecodeUtf8(bytes), std::u32string(1, c)) << static_cast<unsigned long>(c);
    }
    std::string surrogate;
    AppendUtf8(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xef\xbf\xbd");
}

TEST(Utf8, FalseFormsBecomeOneReplacementEachAndTheByteAfterIsKept) {
    struct Case {
        std::string bytes;
        std::u32string text;
    };
    const Case cases[] = {
        {"\xe0\x80\xb1" "a", U"\uFFFDa"},       // overlong '1'
        {"\xc0\xb2" "a", U"\uFFFDa"},           // overlong '2'
        {"\xed\xa0\x80" "a", U"\uFFFDa"},       // surrogate
        {"\xf4\x90\x80\x80" "a", U"\uFFFDa"},   // past U+10FFFF
        {"\xc3" "a", U"\uFFFDa"},               // broken off by a plain byte
        {"\x80\xff" "a", U"\uFFFD\uFFFDa"},     // stray bytes
        {"a\xe2\x96", U"a\uFFFD"},              // cut off at the end
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.bytes;
}

}  // namespace
