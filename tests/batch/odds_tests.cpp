// The exact odds of the table tool: a small hand-made table set worked out by hand, and
// the shipped tables against a sample of the program's own random item roll.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

#include "items/item_roll.h"
#include "platform/platform.h"
#include "core/random_source.h"
#include "tests/batch/memory_tables.h"
#include "tests/batch/run_program.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_odds.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif
#else
constexpr bool SanitizerBuild = false;
#endif

// A chance as the fraction numerator / denominator, in the tool's units.
std::uint64_t Chance(std::uint64_t numerator, std::uint64_t denominator) {
    EXPECT_EQ(OddsDenominator % denominator, 0u);
    return OddsDenominator / denominator * numerator;
}

const TableOdds& Table(const std::vector<TableOdds>& odds, int table) {
    for (const TableOdds& group : odds) {
        if (group.table == table) return group;
    }
    static TableOdds none;
    ADD_FAILURE() << "no table " << table;
    return none;
}

std::uint64_t ItemChance(const TableOdds& group, int line, const std::string& suffix) {
    for (const ItemOdds& item : group.items) {
        if (item.line == line && item.suffix == suffix) return item.chance;
    }
    return 0;
}

// One line for every table, a few tables with other counts, one empty file.
TableLines SmallTableSet() {
    TableLines lines;
    for (int table : ItemTableNumbers()) {
        // Appended, not "T" + std::to_string(table): that sets off GCC 12's false -Wrestrict.
        std::string line = "T";
        line += std::to_string(table);
        lines[table] = {line};
    }
    lines[1] = {"first", "second", "third"};
    lines[23] = {"A", "B"};
    lines[26] = {};
    return lines;
}

TEST(Odds, ASmallTableSetWorkedOutByHand) {
    std::vector<TableOdds> odds = ComputeOdds(SmallTableSet());

    // Table 1: d100 1 to 20 and a d3 of 1, 1/15; a roll of 3 to 20 reads its last line.
    EXPECT_EQ(Table(odds, 1).chance, Chance(1, 15));
    EXPECT_EQ(ItemChance(Table(odds, 1), 1, ""), Chance(1, 300));
    EXPECT_EQ(ItemChance(Table(odds, 1), 3, ""), Chance(18, 300));
    // Table 4: d100 21 to 35 and a d2 of 1.
    EXPECT_EQ(Table(odds, 4).chance, Chance(3, 40));
    EXPECT_EQ(Table(odds, 9).chance, Chance(1, 100));
    // Table 23: d100 61 to 75; lines 1 to 19 take the first suffix d20, line 20 goes on
    // to table 24.
    EXPECT_EQ(Table(odds, 23).chance, Chance(15 * 19, 100 * 20));
    EXPECT_EQ(ItemChance(Table(odds, 23), 1, " +1"), Chance(15 * 8, 100 * 20 * 20));
    EXPECT_EQ(ItemChance(Table(odds, 23), 2, " -1"), Chance(15 * 18 * 2, 100 * 20 * 20));
    EXPECT_EQ(ItemChance(Table(odds, 23), 2, " +5"), Chance(15 * 18 * 1, 100 * 20 * 20));
    EXPECT_EQ(ItemChance(Table(odds, 23), 2, ""), 0u);
    EXPECT_EQ(Table(odds, 24).chance, Chance(15, 100 * 20));
    EXPECT_EQ(ItemChance(Table(odds, 24), 1, ""), Chance(15, 100 * 20));
    // Table 25: d100 76 to 100 and a d2 of 1, a suffix d20 of 11 to 14 for " +2".
    EXPECT_EQ(ItemChance(Table(odds, 25), 1, " +2"), Chance(25 * 19 * 4, 100 * 2 * 20 * 20));
    // An empty table 26 gives an empty text, still with its suffix.
    EXPECT_EQ(Table(odds, 26).items.front().text, "");
    EXPECT_EQ(ItemChance(Table(odds, 26), 1, " +3"), Chance(25 * 19 * 3, 100 * 2 * 20 * 20));
    // Tables 28 to 31: line 20 of 25 or 26, then a d4.
    for (int special = 28; special <= 31; ++special) {
        EXPECT_EQ(Table(odds, special).chance, Chance(2 * 25, 100 * 2 * 20 * 4)) << special;
    }

    std::uint64_t total = 0;
    for (const TableOdds& group : odds) {
        std::uint64_t tableTotal = 0;
        for (const ItemOdds& item : group.items) tableTotal += item.chance;
        EXPECT_EQ(tableTotal, group.chance) << group.file;
        total += group.chance;
    }
    EXPECT_EQ(total, OddsDenominator);
    EXPECT_EQ(odds.size(), 30u);

    EXPECT_EQ(PercentText(Chance(1, 300)), "0.3333");
    EXPECT_EQ(PercentText(Chance(18, 300)), "6.000");
    EXPECT_EQ(PercentText(Chance(1, 320)), "0.3125");
    EXPECT_EQ(PercentText(Chance(1, 15)), "6.667");
    EXPECT_EQ(PercentText(1), "0.000005208");
    EXPECT_EQ(PercentText(OddsDenominator), "100.0");
    EXPECT_EQ(PercentText(Chance(99999, 100000)), "100.0");  // 99.999 to four figures
    EXPECT_EQ(FractionText(Chance(18, 300)), "3/50");
}

TEST(Odds, TheToolReadsTheTablesAlongTheSearchPathAsTextOrCsv) {
    std::string folder = NewFolder();
    for (const auto& [table, lines] : SmallTableSet()) {
        WriteTableFile(folder + "/" + StoredTableName(table), lines);
    }
    std::string empty = NewFolder();
    RunResult text = RunCommand({MI_TABLES_TOOL, "odds", folder}, empty, "", NoOtherTables(empty));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("table1.dat  6.667 %  (1/15)  " + folder + "/table1.dat\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("   3      6.000 %  3/50          third\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("0.3000 %  3/1000        A +1\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.substr(text.out.rfind("total")), "total  100.0 %  (1/1)\n");

    RunResult csv = RunCommand({MI_TABLES_TOOL, "odds", "--format", "csv", folder}, empty, "", NoOtherTables(empty));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "table,file,table_percent,line,item,suffix,chance,percent");
    EXPECT_NE(csv.out.find("\n23,table23.dat,14.25,2,B, -1,27/2000,1.350\n"), std::string::npos) << csv.out;

    // A table found in no folder is named.
    std::filesystem::remove(folder + "/table7.dat");
    RunResult missing = RunCommand({MI_LONE_TABLE_TOOL, "odds", folder}, empty, "", NoOtherTables(empty));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "magicitems-tables: table7.dat: found in none of the table folders\n");

    // A kind the catalogue knows but no item the roll gives has (the weapons' own tables)
    // has no odds: said, and a failure, not an empty list.
    RunResult none = RunCommand({MI_TABLES_TOOL, "odds", "--kind", "intelligent", MI_BUILT_TABLES_DIR}, empty, "",
                                NoOtherTables(empty));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "magicitems-tables: no item the roll gives is of the kind intelligent\n");

    // A folder named that is not there is a usage error, not the odds of other tables.
    for (const std::string& wrong : {folder + "/nope", folder + "/table1.dat"}) {
        RunResult misspelt = RunCommand({MI_TABLES_TOOL, "odds", wrong}, empty, "", NoOtherTables(empty));
        EXPECT_EQ(misspelt.status, 2) << wrong;
        EXPECT_EQ(misspelt.out, "");
        EXPECT_NE(misspelt.err.find("'" + wrong + "': no such folder"), std::string::npos) << misspelt.err;
    }
    std::filesystem::remove_all(folder);
}


// Where a suffix a roll adds is counted: 0 for none, 1 for " -1", 2 to 6 for " +1" to
// " +5"; -1 for anything else, which no roll adds.
int SuffixSlot(std::string_view suffix) {
    if (suffix.empty()) return 0;
    if (suffix == " -1") return 1;
    if (suffix.size() == 3 && suffix.substr(0, 2) == " +" && suffix[2] >= '1' && suffix[2] <= '5') {
        return 1 + (suffix[2] - '0');
    }
    return -1;
}

TEST(Odds, TheShippedTablesAgreeWithAMillionRolls) {
    MemoryTableFiles.clear();
    TableLines lines;
    for (int table : ItemTableNumbers()) {
        std::string name = StoredTableName(table);
        std::string bytes = ReadFile(std::string(MI_BUILT_TABLES_DIR) + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        MemoryTableFiles[name] = bytes;
        lines[table] = DecodeTableFile(bytes);
    }
    // Every outcome by the table and line it is read from and the suffix the roll added:
    // a flat count per outcome, so that a million rolls stay quick under the sanitizers.
    constexpr int Suffixes = 7;  // none, -1, +1 .. +5
    auto slot = [](int table, int line, int suffix) { return (table * 21 + line) * Suffixes + suffix; };
    std::vector<double> expected(32 * 21 * Suffixes, 0.0);
    for (const TableOdds& group : ComputeOdds(lines)) {
        for (const ItemOdds& item : group.items) {
            int suffix = SuffixSlot(item.suffix);
            ASSERT_GE(suffix, 0) << "table " << group.table << " line " << item.line << ": " << item.suffix;
            expected[static_cast<std::size_t>(slot(group.table, item.line, suffix))] +=
                static_cast<double>(item.chance) / static_cast<double>(OddsDenominator);
        }
    }

    PlatformSeam saved = Platform;
    Platform.OpenForReading = MemoryOpen;
    Platform.ReadBytes = MemoryRead;
    Platform.CloseFile = MemoryClose;
    RandomSeed = 20261223;
    // A million rolls; a quarter of that in the unoptimised sanitizer build, which is
    // still five expected rolls and more for the rarest outcome.
    const int rolls = SanitizerBuild ? 250000 : 1000000;
    std::vector<int> seen(expected.size(), 0);
    for (int i = 0; i < rolls; ++i) {
        RollItem();
        int table = ItemRoll.sentOnFrom == 23 ? 24 : TableNumber;
        const std::vector<std::string>& file = lines[table];
        int line = file.empty() ? 1 : std::min(LineNumber, static_cast<int>(file.size()));
        std::string_view text = TextView(ItemText);
        std::string_view lineText = file.empty() ? std::string_view() : std::string_view(file[static_cast<std::size_t>(line - 1)]);
        // What the roll added behind the line: nothing, " -1" or " +1" to " +5". (No
        // assertion macro in the loop: a million of them cost more than the rolls.)
        std::string_view added = text.substr(std::min(lineText.size(), text.size()));
        int suffix = SuffixSlot(added);
        if (text.substr(0, lineText.size()) != lineText || suffix < 0) {
            ADD_FAILURE() << "roll " << i << ": " << text << " is not line " << line << " of table "
                          << table << " with a suffix";
            break;
        }
        ++seen[static_cast<std::size_t>(slot(table, line, suffix))];
    }
    Platform = saved;

    double chiSquare = 0;
    int outcomes = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == 0) {
            ASSERT_EQ(seen[i], 0) << "an outcome the odds say cannot happen, slot " << i;
            continue;
        }
        double wanted = expected[i] * rolls;
        ASSERT_GE(wanted, 5.0) << "slot " << i;  // the bound below needs it
        chiSquare += (seen[i] - wanted) * (seen[i] - wanted) / wanted;
        ++outcomes;
    }
    // Six standard deviations above the mean of a chi-square with these degrees of freedom.
    double freedom = outcomes - 1;
    EXPECT_LT(chiSquare, freedom + 6 * std::sqrt(2 * freedom))
        << "chi-square " << chiSquare << " over " << freedom << " degrees of freedom";
    // And not suspiciously good either, which a sample built from the odds would be.
    EXPECT_GT(chiSquare, freedom - 6 * std::sqrt(2 * freedom));
}

}  // namespace
