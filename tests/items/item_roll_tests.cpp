// The random item roll against the random source: which draws it makes and in what order,
// which table and line each path reads, the redirections and the bonus suffixes. The
// fixture tables say where every line came from: line 12 of table7.dat reads "T7 line 12".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "items/item_roll.h"
#include "core/random_source.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int Any = -1;

struct Draw {
    int below;   // the n of RandomBelow(n)
    int result;  // what it must give, or Any
};

// The first seed from which RandomBelow gives the wanted results in order. Searched
// rather than written down, so that a change to the random source cannot leave a test
// quietly rolling something else.
std::optional<std::uint32_t> SeedGiving(const std::vector<Draw>& draws) {
    std::uint32_t seed = 0;
    do {
        RandomSeed = seed;
        bool fits = true;
        for (const Draw& draw : draws) {
            int result = RandomBelow(draw.below);
            if (draw.result != Any && result != draw.result) {
                fits = false;
                break;
            }
        }
        if (fits) return seed;
    } while (++seed != 0);
    return std::nullopt;
}

// What the draws from `seed` come out as.
std::vector<int> Replay(std::uint32_t seed, const std::vector<Draw>& draws) {
    RandomSeed = seed;
    std::vector<int> results;
    for (const Draw& draw : draws) results.push_back(RandomBelow(draw.below));
    return results;
}

// How many draws took the random source from `before` to `after`.
int DrawsBetween(std::uint32_t before, std::uint32_t after) {
    std::uint32_t saved = RandomSeed;
    RandomSeed = before;
    int count = 0;
    while (RandomSeed != after && count < 50) {
        RandomBelow(2);
        ++count;
    }
    RandomSeed = saved;
    return count;
}

std::string Shown(const Text& text) { return std::string(TextView(text)); }

class ItemRollTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        InstallFakePlatform();
        WriteFixtureTables();
    }
};

struct Expected {
    std::string item;
    int tableNumber;
    int sentOnFrom;  // 0: read from the table first chosen
    std::string fileName;
    int lineNumber;
    std::optional<std::string> modifierA;  // unset: not looked at
    std::optional<std::string> modifierB;
};

struct RollCase {
    const char* what;
    int fromTable;            // 0: RollItem; else RollItemFromTable(fromTable)
    std::vector<Draw> draws;  // every draw the roll must make, in order
    std::function<Expected(const std::vector<int>& results)> expected;
    std::vector<ItemDrawRole> roles;  // what each of those draws decided, as the record names it
};

constexpr ItemDrawRole Choice = DrawTableChoice, Sub = DrawTableSubRoll, A = DrawSuffixA, B = DrawSuffixB,
                       Line = DrawLine, On = DrawRedirection, OnLine = DrawSentOnLine;

// An outcome that does not depend on the draws left free.
std::function<Expected(const std::vector<int>&)> Fixed(const Expected& expected) {
    return [expected](const std::vector<int>&) { return expected; };
}

TEST_F(ItemRollTest, EachPathMakesItsDrawsInOrderAndReadsItsLine) {
    // clang-format off
    const std::vector<RollCase> cases = {
        {"rolls 61, 3, 20, 5: table 23 with its bonus", 0,
         {{100, 60}, {20, 2}, {20, 19}, {20, 4}},
         Fixed({"T23 line 5 +1", 23, 0, "table23.dat", 5, " +1", " +5"}),
         {Choice, A, B, Line}},
        {"rolls 61, 3, 20, 20, 7: on to table 24, no bonus", 0,
         {{100, 60}, {20, 2}, {20, 19}, {20, 19}, {20, 6}},
         Fixed({"T24 line 7", 23, 23, "table24.dat", 7, "", " +5"}),
         {Choice, A, B, Line, OnLine}},
        {"on to table 24 with a new 20: read, not sent on again", 0,
         {{100, 74}, {20, Any}, {20, Any}, {20, 19}, {20, 19}},
         Fixed({"T24 line 20", 23, 23, "table24.dat", 20, "", std::nullopt}),
         {Choice, A, B, Line, OnLine}},
        {"roll 80, sub-roll 25: bonus B", 0,
         {{100, 79}, {2, 0}, {20, 0}, {20, 13}, {20, 8}},
         Fixed({"T25 line 9 +2", 25, 0, "table25.dat", 9, " -1", " +2"}),
         {Choice, Sub, A, B, Line}},
        {"roll 100, sub-roll 26: bonus B", 0,
         {{100, 99}, {2, 1}, {20, 5}, {20, 17}, {20, 0}},
         Fixed({"T26 line 1 +4", 26, 0, "table26.dat", 1, " +1", " +4"}),
         {Choice, Sub, A, B, Line}},
        {"roll 76, line 20: on to tables 28 to 31, no bonus", 0,
         {{100, 75}, {2, 1}, {20, Any}, {20, Any}, {20, 19}, {4, Any}, {20, Any}},
         [](const std::vector<int>& r) {
             int table = 28 + r[5];
             return Expected{FixtureLine(table, r[6] + 1), table,
                             26, TableName(table), r[6] + 1,
                             std::nullopt, ""};
         },
         {Choice, Sub, A, B, Line, On, OnLine}},
        {"on to table 31 with a new 20: read, not sent on again", 0,
         {{100, 90}, {2, 0}, {20, Any}, {20, Any}, {20, 19}, {4, 3}, {20, 19}},
         Fixed({"T31 line 20", 31, 25, "Table31.dat", 20, std::nullopt, ""}),
         {Choice, Sub, A, B, Line, On, OnLine}},
        {"roll 1, sub-roll 3: one-digit name, no bonus", 0,
         {{100, 0}, {3, 2}, {20, 19}, {20, 19}, {20, 3}},
         Fixed({"T3 line 4", 3, 0, "table3.dat", 4, " +5", " +5"}),
         {Choice, Sub, A, B, Line}},
        {"roll 41: table 8 without a sub-roll, line 20 read", 0,
         {{100, 40}, {20, Any}, {20, Any}, {20, 19}},
         Fixed({"T8 line 20", 8, 0, "table8.dat", 20, std::nullopt, std::nullopt}),
         {Choice, A, B, Line}},
        {"roll 58: table 20, two-digit name, no bonus", 0,
         {{100, 57}, {20, 10}, {20, 10}, {20, 11}},
         Fixed({"T20 line 12", 20, 0, "table20.dat", 12, " +2", " +2"}),
         {Choice, A, B, Line}},
        {"from table 25 on: no table roll", 25,
         {{20, Any}, {20, 4}, {20, 2}},
         Fixed({"T25 line 3 +1", 25, 0, "table25.dat", 3, std::nullopt, " +1"}),
         {A, B, Line}},
        {"from table 26 on, line 20: on to table 30", 26,
         {{20, Any}, {20, Any}, {20, 19}, {4, 2}, {20, 0}},
         Fixed({"T30 line 1", 30, 26, "Table30.dat", 1, std::nullopt, ""}),
         {A, B, Line, On, OnLine}},
        {"from table 23 on, line 20: on to table 24", 23,
         {{20, Any}, {20, Any}, {20, 19}, {20, 15}},
         Fixed({"T24 line 16", 23, 23, "table24.dat", 16, "", std::nullopt}),
         {A, B, Line, OnLine}},
        {"from table 7 on: plain", 7,
         {{20, Any}, {20, Any}, {20, 19}},
         Fixed({"T7 line 20", 7, 0, "table7.dat", 20, std::nullopt, std::nullopt}),
         {A, B, Line}},
    };
    // clang-format on
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::uint32_t> seed = SeedGiving(c.draws);
        ASSERT_TRUE(seed.has_value());
        Expected expected = c.expected(Replay(*seed, c.draws));
        // Leftovers of another item must not leak into this one.
        ItemRoll.sentOnFrom = 25;
        TableFileName = MakeText("table23.dat");
        TableNumber = 23;
        ItemText = MakeText("stale");

        RandomSeed = *seed;
        if (c.fromTable == 0) {
            RollItem();
        } else {
            RollItemFromTable(c.fromTable);
        }
        EXPECT_EQ(Shown(ItemText), expected.item);
        EXPECT_EQ(TableNumber, expected.tableNumber);
        EXPECT_EQ(ItemRoll.sentOnFrom, expected.sentOnFrom);
        EXPECT_EQ(Shown(TableFileName), expected.fileName);
        EXPECT_EQ(LineNumber, expected.lineNumber);
        if (expected.modifierA) {
            EXPECT_EQ(Shown(ModifierA), *expected.modifierA);
        }
        if (expected.modifierB) {
            EXPECT_EQ(Shown(ModifierB), *expected.modifierB);
        }
        EXPECT_EQ(DrawsBetween(*seed, RandomSeed), static_cast<int>(c.draws.size()));

        // The roll's own record of it: each draw named, and where the line came from.
        std::vector<int> results = Replay(*seed, c.draws);
        ASSERT_EQ(ItemRoll.drawCount, static_cast<int>(c.draws.size()));
        for (int i = 0; i < ItemRoll.drawCount; ++i) {
            std::size_t k = static_cast<std::size_t>(i);
            EXPECT_EQ(ItemRoll.draws[i].role, c.roles[k]) << i;
            EXPECT_EQ(ItemRoll.draws[i].die, c.draws[k].below) << i;
            EXPECT_EQ(ItemRoll.draws[i].roll, results[k] + 1) << i;
        }
        EXPECT_EQ(ItemRoll.chosenTable, expected.sentOnFrom != 0 ? expected.sentOnFrom : expected.tableNumber);
        EXPECT_EQ(ItemRoll.table, expected.sentOnFrom == 23 ? 24 : expected.tableNumber);
        EXPECT_EQ(ItemRoll.sentOnFrom, expected.sentOnFrom);
        EXPECT_EQ(Shown(ItemRoll.fileName), expected.fileName);
        EXPECT_EQ(ItemRoll.path, "./" + expected.fileName);
        EXPECT_EQ(ItemRoll.line, expected.lineNumber);
        EXPECT_EQ(FixtureLine(ItemRoll.table, ItemRoll.line) + Shown(ItemRoll.suffix), expected.item);
        // Both suffixes as their d20s gave them, also the one a line sent on drops.
        EXPECT_EQ(Shown(ItemRoll.rolledSuffixA), Shown(ChooseModifier(ItemDrawOf(DrawSuffixA)->roll)));
        EXPECT_EQ(Shown(ItemRoll.rolledSuffixB), Shown(ChooseModifier(ItemDrawOf(DrawSuffixB)->roll)));

        // Everything but the path is in the record before the line is read.
        if (c.fromTable != 0) continue;
        ItemRollRecord read = ItemRoll;
        ItemText = MakeText("unread");
        RandomSeed = *seed;
        RollItemWithoutReading();
        EXPECT_EQ(Shown(ItemText), "unread");
        EXPECT_EQ(ItemRoll.chosenTable, read.chosenTable);
        EXPECT_EQ(ItemRoll.table, read.table);
        EXPECT_EQ(ItemRoll.sentOnFrom, read.sentOnFrom);
        EXPECT_EQ(Shown(ItemRoll.fileName), Shown(read.fileName));
        EXPECT_EQ(ItemRoll.line, read.line);
        EXPECT_EQ(Shown(ItemRoll.suffix), Shown(read.suffix));
        EXPECT_EQ(ItemRoll.path, "");
    }
}

struct TableRange {
    int from, to;
    std::vector<int> tables;  // more than one: chosen by a further draw, first for 0
};

TEST_F(ItemRollTest, ChooseTableFollowsThePercentileTable) {
    // clang-format off
    const std::vector<TableRange> ranges = {
        {1, 20, {1, 2, 3}}, {21, 35, {4, 5}},  {36, 40, {6, 7}},   {41, 41, {8}},
        {42, 42, {9}},      {43, 45, {10}},    {46, 46, {11}},     {47, 48, {12, 13}},
        {49, 50, {14}},     {51, 52, {15}},    {53, 53, {16}},     {54, 55, {17}},
        {56, 56, {18}},     {57, 57, {19}},    {58, 58, {20}},     {59, 60, {21, 22}},
        {61, 75, {23}},     {76, 100, {25, 26}},
    };
    // clang-format on
    RandomSeed = 987654321u;
    for (const TableRange& range : ranges) {
        for (int roll = range.from; roll <= range.to; ++roll) {
            std::map<int, int> seen;
            for (int attempt = 0; attempt < 60; ++attempt) {
                std::uint32_t before = RandomSeed;
                int table = ChooseTable(roll);
                int further = range.tables.size() > 1 ? 1 : 0;
                ASSERT_EQ(DrawsBetween(before, RandomSeed), further) << "roll " << roll;
                std::size_t index = 0;
                if (further) {
                    std::uint32_t after = RandomSeed;
                    RandomSeed = before;
                    index = static_cast<std::size_t>(
                        RandomBelow(static_cast<int>(range.tables.size())));
                    RandomSeed = after;
                }
                ASSERT_EQ(table, range.tables[index]) << "roll " << roll;
                ++seen[table];
            }
            EXPECT_EQ(seen.size(), range.tables.size()) << "roll " << roll;
        }
    }
}

TEST_F(ItemRollTest, ChooseModifierFollowsTheBonusTable) {
    struct Band {
        int from, to;
        const char* suffix;
    };
    const Band bands[] = {{1, 2, " -1"},   {3, 10, " +1"},  {11, 14, " +2"},
                          {15, 17, " +3"}, {18, 19, " +4"}, {20, 20, " +5"}};
    std::uint32_t before = RandomSeed;
    for (const Band& band : bands) {
        for (int roll = band.from; roll <= band.to; ++roll) {
            EXPECT_EQ(Shown(ChooseModifier(roll)), band.suffix) << "roll " << roll;
        }
    }
    EXPECT_EQ(RandomSeed, before);  // the roll is made by the caller
}

TEST_F(ItemRollTest, TheBonusIsCutWithTheItemAt255) {
    std::vector<std::string> lines(20, "plain");
    lines[4] = std::string(253, 'a');
    WriteFile("table23.dat", TableOf(lines));
    std::optional<std::uint32_t> seed = SeedGiving({{100, 60}, {20, 2}, {20, 19}, {20, 4}});
    ASSERT_TRUE(seed.has_value());
    RandomSeed = *seed;
    RollItem();
    EXPECT_EQ(Shown(ItemText), std::string(253, 'a') + " +");
}

TEST_F(ItemRollTest, AMissingTableStopsTheRoll) {
    std::filesystem::remove("table24.dat");
    std::optional<std::uint32_t> seed =
        SeedGiving({{100, 60}, {20, 2}, {20, 19}, {20, 19}, {20, 6}});
    ASSERT_TRUE(seed.has_value());
    RandomSeed = *seed;
    EXPECT_EQ(StatusOf([] { RollItem(); }), 2);
    EXPECT_EQ(RowText(1).substr(0, 25), "Runtime error 002 at 0007");
}

// Tables a percentile roll reaches, with their share of the hundred results.
const std::map<int, double> PercentPerTable = {
    {1, 20.0 / 3}, {2, 20.0 / 3}, {3, 20.0 / 3}, {4, 7.5},   {5, 7.5}, {6, 2.5}, {7, 2.5},
    {8, 1},        {9, 1},        {10, 3},       {11, 1},    {12, 1},  {13, 1},  {14, 2},
    {15, 2},       {16, 1},       {17, 2},       {18, 1},    {19, 1},  {20, 1},  {21, 1},
    {22, 1},       {23, 15},      {25, 12.5},    {26, 12.5},
};

bool HasSubRoll(int table) {
    for (int t : {1, 2, 3, 4, 5, 6, 7, 12, 13, 21, 22, 25, 26}) {
        if (t == table) return true;
    }
    return false;
}

// Within five standard deviations of a share of `rolls` trials.
void ExpectShare(const char* what, int key, int count, double share, int rolls) {
    double sigma = std::sqrt(share * (1 - share) / rolls);
    EXPECT_NEAR(static_cast<double>(count) / rolls, share, 5 * sigma + 1e-9) << what << " " << key;
}

TEST_F(ItemRollTest, ManyRollsFollowTheTablesShares) {
    constexpr int Rolls = 100000;
    std::map<int, int> perFile;  // table file read
    std::map<std::string, int> bonusA;
    std::map<int, int> perLine;
    int textFaults = 0, drawFaults = 0;
    RandomSeed = 0x5EED1234u;
    for (int i = 0; i < Rolls; ++i) {
        std::uint32_t before = RandomSeed;
        RollItem();
        std::string file = Shown(TableFileName);
        int table = std::stoi(file.substr(5));
        ++perFile[table];
        ++perLine[LineNumber];

        std::string plain = FixtureLine(table, LineNumber);
        // The table the line was read from as first chosen; 0 for a line sent on.
        int from = ItemRoll.sentOnFrom != 0 ? 0 : TableNumber;
        bool weapon = from == 25 || from == 26;
        std::string suffix = from == 23 ? Shown(ModifierA) : weapon ? Shown(ModifierB) : "";
        if (from == 23) ++bonusA[suffix];
        if ((from == 23 || weapon) && suffix.size() != 3) ++textFaults;
        if (Shown(ItemText) != plain + suffix) ++textFaults;

        // Four draws, one more for a sub-roll, one more for a redirection from table 23 and
        // two for one from tables 25 and 26.
        int chosen = table == 24 ? 23 : table >= 28 ? 25 : table;
        int draws =
            4 + (HasSubRoll(chosen) ? 1 : 0) + (table == 24 ? 1 : 0) + (table >= 28 ? 2 : 0);
        if (DrawsBetween(before, RandomSeed) != draws) ++drawFaults;
    }
    EXPECT_EQ(textFaults, 0);
    EXPECT_EQ(drawFaults, 0);

    for (const auto& [table, percent] : PercentPerTable) {
        double redirected = table == 23 || table == 25 || table == 26 ? 0.95 : 1.0;
        ExpectShare("table", table, perFile[table], percent / 100 * redirected, Rolls);
    }
    ExpectShare("table", 24, perFile[24], 0.15 * 0.05, Rolls);
    for (int table = 28; table <= 31; ++table) {
        ExpectShare("table", table, perFile[table], 0.25 * 0.05 / 4, Rolls);
    }
    EXPECT_EQ(perFile.count(27), 0u);
    int chosen23 = perFile[23] + perFile[24];
    ExpectShare("table 23 chosen", 23, chosen23, 0.15, Rolls);
    ExpectShare("tables 25 and 26 chosen", 25,
                perFile[25] + perFile[26] + perFile[28] + perFile[29] + perFile[30] + perFile[31],
                0.25, Rolls);

    const std::map<std::string, double> bonusShares = {{" -1", 0.10}, {" +1", 0.40}, {" +2", 0.20},
                                                       {" +3", 0.15}, {" +4", 0.10}, {" +5", 0.05}};
    for (const auto& [suffix, share] : bonusShares) {
        // Line 20 never keeps its bonus, so the shares hold for the items that carry one.
        ExpectShare(suffix.c_str(), 0, bonusA[suffix], share, perFile[23]);
    }
    // Line 20 of tables 23, 25 and 26 is never the line read: the roll goes on to another
    // table and rolls its line afresh.
    const double bonusTables = 0.40, twenty = 0.05;
    const double lastLine = (1 - bonusTables) * twenty + bonusTables * twenty * twenty;
    for (int line = 1; line <= 20; ++line) {
        ExpectShare("line", line, perLine[line], line == 20 ? lastLine : (1 - lastLine) / 19,
                    Rolls);
    }
}

}  // namespace
