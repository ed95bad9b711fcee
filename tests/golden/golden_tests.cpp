// Every output of the recorded corpus, made again by the programs as built, against the
// bytes (or, for JSON Lines, the values) recorded before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "tests/golden/golden_corpus.h"
#include "tests/support/temp_folder.h"

namespace {

// The parameter is a group name from GoldenGroups, so each group is a test that can run by itself.
class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, EveryFileAsRecorded) {
    std::map<std::string, GoldenFile> expected;
    for (const GoldenFile& file : GoldenFiles()) expected.emplace(file.name, file);
    std::string why;
    std::vector<MadeFile> made = MakeGoldenGroup(GetParam(), &why);
    // An empty result is the sign of failure, and `why` then holds the reason.
    ASSERT_FALSE(made.empty()) << why;
    for (const MadeFile& file : made) {
        auto known = expected.find(file.name);
        ASSERT_NE(known, expected.end()) << file.name << " is not in the corpus's list";
        std::filesystem::path path = std::filesystem::path(MI_GOLDEN_CORPUS) / file.name;
        // Checked before reading, so that a file never recorded is not reported as a difference in
        // content.
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << " was never recorded";
        // EXPECT lets the loop go on, so one run names every file of the group that differs; the
        // ASSERTs above end the test.
        EXPECT_EQ(GoldenDifference(known->second, ReadFile(path), file.bytes), "") << file.name;
    }
}

// GoogleTest allows letters, digits and underscores in these names, so "seed-12-34-56.78" becomes
// "seed_12_34_56_78". Two groups must not end up with the same name.
std::string GroupName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // The cast is needed because isalnum is undefined for negative char values.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, GoldenTest, ::testing::ValuesIn(GoldenGroups()), GroupName);

// The comparison itself: a changed value or a lost field fails, an added field does not.
TEST(GoldenDifference, JsonLinesMayGainFieldsButNotLoseOrChangeThem) {
    // GoldenDifference goes by the compare mode and never looks at the name.
    const GoldenFile json{"x.jsonl", CompareJsonFields};
    const std::string recorded = "{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2]}\n{\"a\":2}\n";
    struct Case {
        const char* now;
        bool same;
    };
    const Case cases[] = {
        {"{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2]}\n{\"a\":2}\n", true},
        {"{\"kind\":\"k\",\"a\":1,\"b\":{\"c\":\"x\",\"e\":0},\"d\":[1,2]}\n{\"a\":2,\"f\":null}\n", true},
        {"{\"b\":{\"c\":\"x\"},\"a\":1,\"d\":[1,2]}\n{\"a\":2}\n", true},
        {"{\"a\":1,\"b\":{\"c\":\"y\"},\"d\":[1,2]}\n{\"a\":2}\n", false},
        {"{\"a\":1,\"b\":{},\"d\":[1,2]}\n{\"a\":2}\n", false},
        {"{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2,3]}\n{\"a\":2}\n", false},
        {"{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2]}\n", false},
        {"{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2]}\n{\"a\":2}", false},
        {"{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":[1,2]}\n{\"a\":\"2\"}\n", false},
    };
    // The cases in order: unchanged, fields added, fields reordered, then a changed value, a lost
    // field, a longer array, a lost line, a missing last line end and a number turned into a
    // string.
    for (const Case& c : cases) {
        EXPECT_EQ(GoldenDifference(json, recorded, c.now).empty(), c.same) << c.now;
    }
    const GoldenFile bytes{"x.txt", CompareBytes};
    EXPECT_EQ(GoldenDifference(bytes, "a\nb\n", "a\nb\n"), "");
    // The texts part at the space after "b", past one line end.
    EXPECT_NE(GoldenDifference(bytes, "a\nb\n", "a\nb \n").find("line 2"), std::string::npos);
}

}  // namespace
