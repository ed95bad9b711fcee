// Terminal byte streams to PC keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unix/key_decoder.h"
#include "platform/key_table.h"

namespace {

constexpr int Ext(int scan) { return KeyExtended + scan; }

// Decodes a byte stream; a '|' in it stands for the 25 ms of silence that ends a lone Esc.
std::vector<int> Decode(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<int> keys;
    int out[MaxKeysPerByte];
    for (char c : bytes) {
        int n = c == '|' ? DecodeTimeout(decoder, out)
                         : DecodeByte(decoder, static_cast<std::uint8_t>(c), out);
        keys.insert(keys.end(), out, out + n);
    }
    return keys;
}

TEST(KeyDecoder, EveryFormOfTheKeyTable) {
    struct Case {
        const char* bytes;
        int key;
    };
    const Case cases[] = {
        {"\x1b[A", Ext(72)},  {"\x1b[B", Ext(80)},  {"\x1b[C", Ext(77)},  {"\x1b[D", Ext(75)},
        {"\x1bOA", Ext(72)},  {"\x1bOB", Ext(80)},  {"\x1bOC", Ext(77)},  {"\x1bOD", Ext(75)},
        {"\x1b[H", Ext(71)},  {"\x1bOH", Ext(71)},  {"\x1b[1~", Ext(71)}, {"\x1b[7~", Ext(71)},
        {"\x1b[F", Ext(79)},  {"\x1bOF", Ext(79)},  {"\x1b[4~", Ext(79)}, {"\x1b[8~", Ext(79)},
        {"\x1b[3~", Ext(83)}, {"\x1b[2~", Ext(82)}, {"\x1b[5~", Ext(73)}, {"\x1b[6~", Ext(81)},
        {"\x1bOP", Ext(59)},  {"\x1bOQ", Ext(60)},  {"\x1bOR", Ext(61)},  {"\x1bOS", Ext(62)},
        {"\x1b[11~", Ext(59)}, {"\x1b[12~", Ext(60)}, {"\x1b[13~", Ext(61)}, {"\x1b[14~", Ext(62)},
        {"\x1b[15~", Ext(63)}, {"\x1b[17~", Ext(64)}, {"\x1b[18~", Ext(65)}, {"\x1b[19~", Ext(66)},
        {"\x1b[20~", Ext(67)}, {"\x1b[21~", Ext(68)},
        {"\x7f", 8},          {"\x08", 8},          {"\r", 13},           {"\x1b|", 27},
        {"a", 'a'},           {"H", 'H'},           {"\t", 9},
        // Numbers are read as numbers; a parameter of 1 before a letter is none.
        {"\x1b[03~", Ext(83)}, {"\x1b[1A", Ext(72)}, {"\x1b[01D", Ext(75)}, {"\x1b[1H", Ext(71)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), std::vector<int>{c.key}) << "bytes: " << c.bytes + 1;
    }
}

// Whatever the key table holds, the decoder gives: a form added there needs nothing more.
TEST(KeyDecoder, EveryFormInTheKeyTableGivesItsKeyAndNoOtherKeyHasIt) {
    for (int i = 0; i < KeyTableSize; ++i) {
        for (const char* form : KeyTable[i].sequences) {
            if (form == nullptr) continue;
            EXPECT_EQ(Decode(form), std::vector<int>{KeyTable[i].key}) << "bytes: " << form + 1;
            for (int j = 0; j < KeyTableSize; ++j) {
                for (const char* other : KeyTable[j].sequences) {
                    if (j != i && other != nullptr) {
                        EXPECT_STRNE(form, other);
                    }
                }
            }
        }
    }
}

TEST(KeyDecoder, UnknownAndModifiedSequencesAreSwallowedWhole) {
    for (const char* bytes : {"\x1b[1;5A", "\x1b[3;2~", "\x1b[99~", "\x1b[16~", "\x1b[?1u",
                              "\x1b[200~", "\x1b[I", "\x1b[Z", "\x1bO5A", "\x1bOx", "\x1bx",
                              "\x1b ", "\x1b~",
                              "\x1b[11;3~", "\x1b[123456789012345678901234567890A"}) {
        EXPECT_EQ(Decode(std::string(bytes) + "k"), std::vector<int>{'k'}) << bytes + 1;
    }
}

TEST(KeyDecoder, TerminalStringsMouseReportsAndFalseUtf8GiveNoKeys) {
    const std::string cases[] = {
        "\x1b]11;rgb:0000/0000/0000\x1b\\",  // OSC colour reply, ended by ST
        "\x1b]0;a title\x07",                  // OSC ended by BEL
        "\x1bP1$r0;1m\x1b\\",                // DCS
        "\x1b_Gi=31;OK\x1b\\",               // APC
        "\x1b^private\x1b\\",                // PM
        "\x1bXstart of string\x1b\\",        // SOS
        "\x1b[M !!",                            // X10 mouse report
        std::string("\x1b[M\x1b\x7f\0", 6),  // its three bytes may be anything
        "\xe0\x80\xb1",                       // overlong '1'
        "\xc0\xb2",                            // overlong '2'
        "\xf0\x80\x80\xb3",                  // overlong '3'
        "\xc1\x8d",                            // overlong Enter
        "\xed\xa0\x80",                       // a surrogate
        "\xf4\x90\x80\x80",                  // past U+10FFFF
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(Decode(bytes + "k"), std::vector<int>{'k'}) << bytes.substr(1);
    }
    // A string the terminal never ends is dropped by the timeout, and Ctrl-C always
    // gets through.
    EXPECT_EQ(Decode("\x1b]11;rgb|k"), std::vector<int>{'k'});
    EXPECT_EQ(Decode("\x1b]11;rgb\x03"), std::vector<int>{KeyBreak});
    // An Esc in a string that does not end it begins a key of its own.
    EXPECT_EQ(Decode("\x1b]11;rgb\x1b[A"), std::vector<int>{Ext(72)});
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
    // The decoder keeps its state between bytes, so a read may end anywhere in a key.
    KeyDecoder decoder;
    int out[MaxKeysPerByte];
    std::vector<int> keys;
    auto feed = [&](const std::string& chunk) {
        for (char c : chunk) {
            int n = DecodeByte(decoder, static_cast<std::uint8_t>(c), out);
            keys.insert(keys.end(), out, out + n);
        }
    };
    feed("\x1b[1");
    EXPECT_TRUE(DecoderWaiting(decoder));
    EXPECT_TRUE(keys.empty());
    feed("5~\x1b");
    feed("O");
    feed("B\xc3");
    EXPECT_TRUE(DecoderWaiting(decoder));
    feed("\xa9");
    EXPECT_EQ(keys, (std::vector<int>{Ext(63), Ext(80), 0x82}));
    EXPECT_FALSE(DecoderWaiting(decoder));
}

TEST(KeyDecoder, LoneEscapeOnlyAfterTheTimeout) {
    KeyDecoder decoder;
    int out[MaxKeysPerByte];
    EXPECT_EQ(DecodeByte(decoder, 0x1b, out), 0);
    EXPECT_TRUE(DecoderWaiting(decoder));
    EXPECT_EQ(DecodeTimeout(decoder, out), 1);
    EXPECT_EQ(out[0], 27);
    EXPECT_FALSE(DecoderWaiting(decoder));
    // Esc followed at once by Enter is two keys; Esc Esc is an Esc and a new start.
    EXPECT_EQ(Decode("\x1b\r"), (std::vector<int>{27, 13}));
    EXPECT_EQ(Decode("\x1b\x7f"), (std::vector<int>{27, 8}));
    EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<int>{27, Ext(72)}));
    // A sequence broken off by the timeout gives nothing.
    EXPECT_EQ(Decode("\x1b[1|x"), std::vector<int>{'x'});
    // A sequence broken off by a control byte drops the sequence and keeps the byte.
    EXPECT_EQ(Decode("\x1b[1\r"), std::vector<int>{13});
}

TEST(KeyDecoder, BreakSuspendAndNul) {
    EXPECT_EQ(Decode("\x03"), std::vector<int>{KeyBreak});
    EXPECT_EQ(Decode("\x1a"), std::vector<int>{KeySuspend});
    EXPECT_EQ(Decode(std::string("a\0b", 3)), (std::vector<int>{'a', 'b'}));
}

TEST(KeyDecoder, Utf8CharactersAreOneKeyInCodePage437) {
    EXPECT_EQ(Decode("\xc3\xa9"), std::vector<int>{0x82});        // e acute
    EXPECT_EQ(Decode("\xe2\x96\x88"), std::vector<int>{0xDB});    // full block
    EXPECT_EQ(Decode("\xc2\xa0"), std::vector<int>{0xFF});        // no-break space
    EXPECT_EQ(Decode("\xe2\x82\xac" "z"), std::vector<int>{'z'});  // euro sign: none
    EXPECT_EQ(Decode("\xf0\x9f\x99\x82" "z"), std::vector<int>{'z'});  // emoji: none
    EXPECT_EQ(Decode("\xe2\x99\xaa"), std::vector<int>{});        // a note glyph is no Enter
    EXPECT_EQ(Decode("\xc3" "a"), std::vector<int>{'a'});          // broken off
    EXPECT_EQ(Decode("\x80\xff" "a"), std::vector<int>{'a'});      // stray bytes
}

TEST(KeyDecoder, PastedBurstKeepsEveryKeyInOrder) {
    std::string burst;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        burst += "12\x1b[B\x7f";
        expected.insert(expected.end(), {'1', '2', Ext(80), 8});
    }
    EXPECT_EQ(Decode(burst), expected);
}

}  // namespace
