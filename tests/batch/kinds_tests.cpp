// Tables in words: the catalogue of kinds and names, the items of some kinds or of one
// table, the kind and name in every record, and the rolls as a Markdown list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_kinds.h"
#include "cli/command_line.h"
#include "items/item_roll.h"
#include "items/table_catalogue.h"
#include "platform/platform.h"
#include "platform/shared/table_search.h"
#include "core/random_source.h"
#include "tests/batch/readers.h"
#include "tests/batch/memory_tables.h"
#include "tests/batch/run_program.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"

namespace {

using json = nlohmann::json;

// Nothing from the shell: no other tables, no catalogue but the ones a test gives.
std::vector<std::pair<std::string, std::string>> Hermetic(const std::string& empty) {
    // These two are added after what NoOtherTables sets, so output that depends on the terminal or
    // the locale comes out the same whoever runs the tests.
    auto environment = NoOtherTables(empty);
    environment.push_back({"TERM", "dumb"});
    environment.push_back({"LC_ALL", "C.UTF-8"});
    return environment;
}

// The new folder goes both to RunCommand and into the environment, and it is removed before the
// result is returned. A caller therefore has to take what it needs from the RunResult, since no
// file left in that folder outlives the call.
RunResult RunHere(const std::vector<std::string>& command) {
    std::string empty = NewFolder();
    RunResult result = RunCommand(command, empty, "", Hermetic(empty));
    std::filesystem::remove_all(empty);
    return result;
}

// The folder of tables goes in before the caller's arguments, so these may start with options or
// with the command. The exit status is left for the caller to check. A test that needs two folders
// in a given order builds its own command and calls RunHere.
RunResult Program(const std::vector<std::string>& arguments, const std::string& tables = MI_BUILT_TABLES_DIR,
                  const char* program = MAGICITEMS_BINARY) {
    std::vector<std::string> command = {program, "--tables", tables};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunHere(command);
}

// A wrong exit status is recorded as a failure but does not stop the test, and the output is
// returned all the same. Standard error shows up just in the failure message, so a test that looks
// for an error text calls RunHere itself.
std::string Tool(const std::vector<std::string>& arguments, int wantedStatus = 0) {
    std::vector<std::string> command = {MI_TABLES_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult result = RunHere(command);
    EXPECT_EQ(result.status, wantedStatus) << result.err;
    return result.out;
}

TEST(Catalogue, ReadsTablesKindsAndNamesAndNamesTheFirstBadLine) {
    struct Case {
        std::string text;
        bool good;
        std::string why;  // a piece of the reason, for a bad one
    };
    const Case cases[] = {
        {"# kinds\n\n7\tring\tRings, odd\r\n32\tintelligent\tAlignments\n", true, ""},
        {"7\tring\n", false, "line 1: not number, kind and name"},
        {"# one\n27\tring\tNo such table\n", false, "line 2: '27' is no table number"},
        {"38\tring\tx\n", false, "'38' is no table number"},
        {"7x\tring\tx\n", false, "'7x' is no table number"},
        // The characters just below and above the digits, which taken for digits would
        // make tables 29 and 20.
        {"# two\n\n3/\tring\tx\n", false, "line 3: '3/' is no table number"},
        {"1:\tring\tx\n", false, "line 1: '1:' is no table number"},
        {"7\tmagic ring\tx\n", false, "the kind 'magic ring' is not one word"},
        {"7\t\tx\n", false, "the kind '' is not one word"},
        {"7\tring\t\n", false, "table 7 has no name"},
        {"7\tring\ta\n6\tring\tb\n7\tring\tc\n", false, "line 3: table 7 is named twice"},
    };
    for (const Case& c : cases) {
        std::vector<CatalogueEntry> entries;
        std::string why;
        EXPECT_EQ(ParseCatalogue(c.text, entries, why), c.good) << c.text;
        // For the good case c.why is empty, and an empty text is found at position 0 of any
        // string, so this check says something about the bad cases alone.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
    }
    std::vector<CatalogueEntry> entries;
    std::string why;
    // The loop's entries are gone after each pass, so the good case is parsed once more to look at
    // what it gave.
    ASSERT_TRUE(ParseCatalogue(cases[0].text, entries, why));
    ASSERT_EQ(entries.size(), 2u);
    // The name has to keep its comma and lose the carriage return that came before the line feed.
    EXPECT_EQ(std::tie(entries[0].table, entries[0].kind, entries[0].name), std::make_tuple(7, std::string("ring"), std::string("Rings, odd")));
    EXPECT_EQ(entries[1].kind, "intelligent");
}

TEST(Catalogue, TheShippedOneNamesEveryTableAndTheToolListsItsKinds) {
    std::vector<CatalogueEntry> entries;
    std::string why;
    ASSERT_TRUE(ParseCatalogue(ReadFile(std::string(MI_BUILT_TABLES_DIR) + "/catalogue.tsv"), entries, why)) << why;
    std::set<int> named;
    std::set<std::string> itemKinds, weaponKinds, kinds;
    // Tables from 32 up are counted as weapon tables and the lower ones as item tables, so that
    // the two groups of kinds can be compared below.
    for (const CatalogueEntry& entry : entries) {
        named.insert(entry.table);
        kinds.insert(entry.kind);
        (entry.table >= 32 ? weaponKinds : itemKinds).insert(entry.kind);
    }
    std::vector<int> all = AllTableNumbers();
    // Comparing whole sets catches both a table the catalogue leaves out and one it names that is
    // not in the list. A table named twice would not show here, but ParseCatalogue has already
    // refused it.
    EXPECT_EQ(named, std::set<int>(all.begin(), all.end()));
    // The intelligent weapon tables have a kind of their own.
    ASSERT_EQ(weaponKinds.size(), 1u);
    // The assertion on the size comes first because begin() of an empty set must not be
    // dereferenced.
    EXPECT_EQ(itemKinds.count(*weaponKinds.begin()), 0u);

    std::string listed = Tool({"kinds", MI_BUILT_TABLES_DIR});
    std::vector<std::string> lines = Lines(listed);
    // A set hides repeats, so a kind listed twice would pass here; the comparison of the sizes
    // below is what catches it.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), kinds);
    EXPECT_EQ(lines.size(), kinds.size()) << "each kind once";

    // A catalogue of a game master's own, in an earlier folder, is the one read.
    std::string own = NewFolder();
    // The file name in mixed case has to be found too. The kinds are expected in the order they
    // first appear in the file: foo from table 3, then bar from table 1, with the second foo
    // dropped. Sorting by table number or by the alphabet would put bar first.
    WriteFile(own + "/Catalogue.TSV", "3\tfoo\tX\n1\tbar\tY\n5\tfoo\tZ\n");
    EXPECT_EQ(Tool({"kinds", own}), "foo\nbar\n");
    WriteFile(own + "/Catalogue.TSV", "3\tfoo\tX\n3\tbar\tY\n");
    RunResult broken = RunHere({MI_TABLES_TOOL, "kinds", own});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("Catalogue.TSV: line 2: table 3 is named twice"), std::string::npos) << broken.err;
    std::filesystem::remove_all(own);
}


// "1/40" as a number.
double FractionValue(const std::string& fraction) {
    // For "1/40" the slash is at 1, so "1" is divided by "40" and gives 0.025. A text with no
    // slash, such as "1", is divided by itself: npos + 1 wraps round to 0, so both pieces are the
    // whole text.
    std::size_t slash = fraction.find('/');
    return std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1));
}

// The words are taken by value because argv needs writable characters. The pointers lead into this
// copy and are dead once the function returns. The closing null is not part of the count, as with
// the argv of main.
int ReadCommandLineOf(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(words.size()), argv.data());
}

// The odds tool gives the exact chance of each outcome, and the program's own rolling code, run
// inside the test, gives counts to hold against them. The command line must be read before the
// rolls, as it sets which kinds are kept, and the memory tables must be filled before the
// platform's file calls are switched to them.
TEST(Kinds, TheKeptItemsAgreeWithTheOddsOfThoseKinds) {
    // The armour sends a roll on to table 24 and adds suffixes; the rings do neither.
    std::string odds = Tool({"odds", "--format", "csv", "--kind", "armour", "--kind", "ring", MI_BUILT_TABLES_DIR});
    CsvRows rows = ReadCsv(odds);
    ASSERT_GT(rows.size(), 1u);
    ASSERT_EQ(rows[0][0], "table");
    // (table, line, suffix) -> chance among the kept items.
    std::map<std::tuple<int, int, std::string>, double> expected;
    double sum = 0;
    // Row 0 holds the headings. The columns used are 0 for the table, 3 for the line, 5 for the
    // suffix and 6 for the chance as a fraction.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 8u);
        double chance = FractionValue(rows[i][6]);
        expected[{std::stoi(rows[i][0]), std::stoi(rows[i][3]), rows[i][5]}] = chance;
        sum += chance;
    }
    // The chances are those among kept items, so they add up to 1 although armour and rings are
    // just a part of what a roll can give. The small tolerance is for the rounding of the
    // divisions and the sum.
    EXPECT_NEAR(sum, 1.0, 1e-12);
    std::set<int> tables;
    for (const auto& [key, chance] : expected) tables.insert(std::get<0>(key));
    EXPECT_EQ(tables, (std::set<int>{6, 7, 23, 24}));

    EnvironmentScope environment;
    std::string empty = NewFolder();
    environment.Set("MAGICITEMS_TABLES", std::nullopt);
    environment.Set("XDG_DATA_HOME", empty);
    environment.Set("XDG_DATA_DIRS", empty);
    ForgetTablesFolders();
    // The command line hands its folders to the platform's table search.
    InstallFakePlatform();
    // This is read for the choice of kinds it leaves behind, which RollWantedItem then follows.
    // The count of 1 does not matter here, as the loop below decides how many items are rolled.
    ASSERT_EQ(ReadCommandLineOf({"magicitems", "--tables", MI_BUILT_TABLES_DIR, "items", "1", "--kind", "armour",
                                 "--kind", "ring"}),
              GoOnToFullScreen);
    std::map<int, std::vector<std::string>> lines;
    MemoryTableFiles.clear();
    for (int table : {6, 7, 23, 24}) {
        std::string name = StoredTableName(table);
        std::string bytes = ReadFile(std::string(MI_BUILT_TABLES_DIR) + "/" + name);
        // The keys of the memory tables are in lower case, while the file was read under its
        // stored name. The cast to unsigned char is needed because tolower is undefined for a
        // negative char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        MemoryTableFiles[name] = bytes;
        lines[table] = DecodeTableFile(bytes);
    }
    // Every other table reads as one line naming it, so that a kept item of another kind
    // shows.
    for (int table = 1; table <= 31; ++table) {
        std::string name = StoredTableName(table);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The four tables read above are already there and must keep their real bytes.
        if (MemoryTableFiles.count(name) == 0) MemoryTableFiles[name] = "other";
    }
    // The whole structure is copied, so one assignment puts it back later. In between, the three
    // file calls go to memory and the many rolls need no table file from disk.
    PlatformSeam saved = Platform;
    Platform.OpenForReading = MemoryOpen;
    Platform.ReadBytes = MemoryRead;
    Platform.CloseFile = MemoryClose;
    // A fixed seed gives the same counts on each run, so the bounds on the chi-square cannot fail
    // now and then by bad luck.
    RandomSeed = 16122026;
    const int rolls = 200000;
    std::map<std::tuple<int, int, std::string>, int> seen;
    for (int i = 0; i < rolls; ++i) {
        RollWantedItem();
        // The outcome of a roll is left in shared variables, which have to be read before the next
        // roll. A roll that table 23 sent on is counted under 24, the table its line belongs to in
        // the odds. The suffix is copied into a string of its own for the key.
        int table = ItemRoll.sentOnFrom == 23 ? 24 : TableNumber;
        std::string suffix(TextView(AddedSuffix()));
        ++seen[{table, LineNumber, suffix}];
    }
    // Everything is put back before the checks, because a failing ASSERT returns from the test at
    // once and would leave the memory calls and the choice of kinds to the tests that follow.
    Platform = saved;
    ForgetItemChoice();
    ForgetTablesFolders();
    std::filesystem::remove_all(empty);

    double chiSquare = 0;
    // The chi-square below runs over the expected outcomes alone, so an outcome the odds do not
    // list has to be caught here.
    for (const auto& [outcome, count] : seen) {
        ASSERT_EQ(expected.count(outcome), 1u) << "table " << std::get<0>(outcome) << " line "
                                               << std::get<1>(outcome) << " '" << std::get<2>(outcome) << "'";
    }
    for (const auto& [outcome, chance] : expected) {
        // With 200000 rolls, the 5 asked for below means a chance of at least 1 in 40000. An
        // expected outcome that did not come up counts as 0 and adds its whole wanted number to
        // the sum.
        double wanted = chance * rolls;
        ASSERT_GE(wanted, 5.0);  // the bound below needs it
        auto found = seen.find(outcome);
        double got = found == seen.end() ? 0 : found->second;
        chiSquare += (got - wanted) * (got - wanted) / wanted;
    }
    // Six standard deviations either side of a chi-square's mean.
    double freedom = static_cast<double>(expected.size()) - 1;
    EXPECT_LT(chiSquare, freedom + 6 * std::sqrt(2 * freedom)) << chiSquare << " over " << freedom;
    EXPECT_GT(chiSquare, freedom - 6 * std::sqrt(2 * freedom)) << chiSquare << " over " << freedom;
}

// A whole run is the yardstick: its rings, picked out by the kind in each record, must be what the
// same seed gives when rings alone are kept. This holds only if passed-over items use up their
// random numbers as before.
TEST(Kinds, KeepingAKindKeepsTheProgramsOwnRollsAndNamesEachOnesTable) {
    RunResult all = Program({"--seed", "4711", "--format", "json", "items", "400"});
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<json> everything = JsonLines(all.out);
    std::vector<std::string> rings;
    std::map<int, std::string> names = {{6, "Rings"}, {7, "Rings, strange and cursed"}, {24, "Named armour"}};
    for (const json& record : everything) {
        EXPECT_TRUE(record["kind"].is_string() && record["table_name"].is_string()) << record;
        if (record["kind"] == "ring") rings.push_back(record["text"]);
    }
    // With no rings, or hardly any, the comparison below would prove little.
    ASSERT_GE(rings.size(), 5u);

    // The same seed keeping rings: the rings of the whole run, in order, numbered anew.
    RunResult kept = Program({"--seed", "4711", "--format", "json", "items", std::to_string(rings.size()), "--kind",
                              "ring"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    std::vector<json> records = JsonLines(kept.out);
    ASSERT_EQ(records.size(), rings.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]["text"], rings[i]);
        EXPECT_EQ(records[i]["number"], static_cast<int>(i + 1));
        EXPECT_EQ(records[i]["kind"], "ring");
        // A table missing from the map gives an empty name, so a ring read from an unexpected
        // table fails here.
        EXPECT_EQ(records[i]["table_name"], names[records[i]["table"].get<int>()]) << records[i];
    }
    RunResult text = Program({"--seed", "4711", "items", std::to_string(rings.size()), "--kind", "ring"});
    EXPECT_EQ(Lines(text.out), rings);

    // One table: its line and suffix as the roll gives them, no d100.
    RunResult named = Program({"--seed", "5", "--format", "json", "items", "30", "--table", "24"});
    ASSERT_EQ(named.status, 0) << named.err;
    for (const json& record : JsonLines(named.out)) {
        EXPECT_EQ(record["table"], 24);
        EXPECT_TRUE(record["d100"].is_null());
        EXPECT_EQ(record["suffix"], "");
        EXPECT_EQ(record["table_name"], "Named armour");
        EXPECT_EQ(record["draws"].size(), 3u);
    }
    RunResult weapons = Program({"--seed", "5", "--format", "json", "items", "200", "--table", "25"});
    std::set<int> readFrom;
    // The record holds the table the item was read from, not the one asked for, which is why both
    // 25 and some of 28 to 31 have to turn up.
    for (const json& record : JsonLines(weapons.out)) readFrom.insert(record["table"].get<int>());
    EXPECT_TRUE(readFrom.count(25) == 1 && readFrom.count(28) + readFrom.count(29) + readFrom.count(30) + readFrom.count(31) > 0)
        << "line 20 of table 25 still sends the roll on";

    // Tables without a catalogue: the records say so with nulls, and a kind is refused.
    // Run by a copy with no tables beside it, whose catalogue would be found.
    std::string bare = NewFolder();
    CopyTableFiles(MI_BUILT_TABLES_DIR, bare);
    RunResult nameless = Program({"--seed", "4711", "--format", "json", "items", "3"}, bare, MI_LONE_MAGICITEMS);
    ASSERT_EQ(nameless.status, 0) << nameless.err;
    for (const json& record : JsonLines(nameless.out)) {
        EXPECT_TRUE(record["kind"].is_null() && record["table_name"].is_null()) << record;
    }
    RunResult noKinds = Program({"items", "3", "--kind", "ring"}, bare, MI_LONE_MAGICITEMS);
    EXPECT_EQ(noKinds.status, 2);
    EXPECT_NE(noKinds.err.find("catalogue.tsv is in none of the table folders"), std::string::npos) << noKinds.err;
    std::filesystem::remove_all(bare);

    // A weapon's own item is named too; the text output does not change at all.
    RunResult weapon = Program({"--seed", "9", "--format", "json", "weapons", "1"});
    // at(0) throws if the program wrote no record, which fails the test, where [0] would read past
    // the end.
    json sheet = JsonLines(weapon.out).at(0);
    EXPECT_EQ(sheet["item"]["kind"], "weapon");
    EXPECT_TRUE(sheet["item"]["table_name"].is_string());
    // The kind belongs to the item inside the sheet and must not appear beside it at the top.
    EXPECT_EQ(sheet.count("kind"), 0u);
}

// The commands are given whole because the cases cover both the program and the table tool.
TEST(Kinds, AKindOrTableThatIsNotThereIsAUsageErrorNamingTheKinds) {
    const std::string itemKinds = "potion, scroll, ring, rod, staff, wand, wondrous, armour, weapon";
    struct Case {
        std::vector<std::string> command;
        std::string err;  // a piece of standard error
    };
    const std::string d = MI_BUILT_TABLES_DIR;
    // The line feed after a list of kinds pins its end: the program must stop at weapon, while the
    // tool goes on to intelligent. 'Ring' is refused even after a good 'ring', so case matters and
    // every --kind is checked.
    const Case cases[] = {
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--kind", "rings"}, "--kind 'rings': the kinds are " + itemKinds + "\n"},
        {{MAGICITEMS_BINARY, "--tables", d, "hoard", "5", "--kind", "ring", "--kind", "Ring"}, "--kind 'Ring': the kinds are " + itemKinds},
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--kind", "intelligent"}, "the kinds are " + itemKinds + "\n"},
        {{MAGICITEMS_BINARY, "--tables", d, "weapons", "3", "--kind", "ring"}, "--kind is for the commands items and hoard"},
        {{MAGICITEMS_BINARY, "--tables", d, "--kind", "ring"}, "--kind is for the commands items and hoard"},
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--table", "27"}, "--table '27': the item tables are 1 to 26 and 28 to 31"},
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--table", "32"}, "the item tables are 1 to 26 and 28 to 31"},
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--table", "7a"}, "--table '7a'"},
        {{MAGICITEMS_BINARY, "--tables", d, "hoard", "3", "--table", "7"}, "--table is for the command items"},
        {{MAGICITEMS_BINARY, "--tables", d, "items", "3", "--table", "7", "--kind", "ring"}, "do not go together"},
        {{MAGICITEMS_BINARY, "--tables", d, "--format", "markdown", "--trace", "items"}, "--trace is for the text format"},
        {{MI_TABLES_TOOL, "odds", "--kind", "rings", d}, "the kinds are " + itemKinds + ", intelligent\n"},
        {{MI_TABLES_TOOL, "export", "--format", "csv", "--kind", "rings", d}, "the kinds are " + itemKinds + ", intelligent\n"},
        {{MI_TABLES_TOOL, "export", "--format", "html", d}, "--format 'html': it is markdown, csv or foundry"},
        {{MI_TABLES_TOOL, "export", d}, "export needs --format"},
        {{MI_TABLES_TOOL, "list", d, d}, "list takes one folder"},
        {{MI_TABLES_TOOL, "kinds", d + "/no-such"}, "no-such': no such folder"},
        {{MI_TABLES_TOOL, "export", "--format", "csv", d + "/catalogue.tsv"}, "catalogue.tsv': no such folder"},
    };
    for (const Case& c : cases) {
        RunResult result = RunHere(c.command);
        EXPECT_EQ(result.status, 2) << c.command.back() << ": " << result.err;
        // A refused command must leave standard output empty, so that a reader of it does not take
        // an error for a result.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
}

// The texts of a cmark XML document's list items, each item's text nodes together.
std::vector<std::string> ListItemTexts(const std::string& xml) {
    std::vector<std::string> items;
    // The first pattern uses [\s\S] because a dot does not match a line feed, and it stops at the
    // first closing tag, so it suits lists without lists inside them. In the second, a < within
    // the text is written as an entity, so [^<]* reaches the end of the text node.
    std::regex item(R"(<item>([\s\S]*?)</item>)"), text(R"(<text xml:space="preserve">([^<]*)</text>)");
    for (auto i = std::sregex_iterator(xml.begin(), xml.end(), item); i != std::sregex_iterator(); ++i) {
        // The inner iterator points into this string, so it has to be a named copy that lives as
        // long as the loop.
        std::string inside = (*i)[1], joined;
        for (auto t = std::sregex_iterator(inside.begin(), inside.end(), text); t != std::sregex_iterator(); ++t) {
            joined += (*t)[1];
        }
        // The ampersand comes last. The text &lt; is written &amp;lt; in the XML and must come
        // back as &lt;, but undoing &amp; first would let the next step turn it into a bare <.
        for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
                 {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
            // The search goes on one past the character just put in, so an ampersand from &amp; is
            // not read again as the start of another entity.
            for (std::size_t at = joined.find(entity); at != std::string::npos; at = joined.find(entity, at + 1)) {
                joined.replace(at, entity.size(), character);
            }
        }
        items.push_back(joined);
    }
    return items;
}

// A failure of cmark is recorded here, so the callers go straight on to the XML. The folder with
// the input can go as soon as the command has ended.
RunResult Cmark(const std::string& markdown) {
    std::string folder = NewFolder();
    WriteFile(folder + "/in.md", markdown);
    RunResult result = RunCommand({ProgramOnPath("cmark"), "--to", "xml", folder + "/in.md"}, folder, "", Hermetic(folder));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
}

TEST(Markdown, TheItemsAreOneNumberedListThatReadsAsTheTextDoes) {
    // Table 7 of a game master's own, with what Markdown would take for markup.
    std::string own = NewFolder();
    // The test's own folder is named before the built one, so this table 7 is used while the rest
    // come from the built tables. Left as they stand, "- Ring +1" and "1. Ring <b>" would each
    // open a list inside the list item.
    WriteTableFile(own + "/table7.dat", {"*Ring* of _wishes_ [cursed]", "1. Ring <b>", "# Ring & `x` | y \\ z",
                                         "- Ring +1", "Ring #"});
    std::vector<std::string> arguments = {"--tables", own, "--tables", MI_BUILT_TABLES_DIR, "--seed", "31", "items",
                                          "200", "--kind", "ring"};
    std::vector<std::string> command = {MAGICITEMS_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult text = RunHere(command);
    // The option goes in right after the program's name and the rest stays as it was, so both runs
    // have the same seed and must roll the same items.
    command.insert(command.begin() + 1, {"--format", "markdown"});
    RunResult markdown = RunHere(command);
    ASSERT_EQ(markdown.status, 0) << markdown.err;
    std::string xml = Cmark(markdown.out).out;
    EXPECT_NE(xml.find("<list type=\"ordered\" start=\"1\""), std::string::npos) << xml;
    // The second search starts one past the first match. A list inside an item, or one broken in
    // two, would show as another <list.
    EXPECT_EQ(xml.find("<list", xml.find("<list") + 1), std::string::npos) << "one list only";
    std::vector<std::string> items = Lines(text.out);
    EXPECT_EQ(ListItemTexts(xml), items);
    std::set<std::string> seen(items.begin(), items.end());
    // The two outputs would also agree if the lines that look like markup had not been rolled, so
    // the test asks for two of them by their text.
    EXPECT_TRUE(seen.count("1. Ring <b>") == 1 && seen.count("- Ring +1") == 1) << "the odd lines came up";
    std::filesystem::remove_all(own);

    // A hoard: its count, then the list; a weapon: a heading and its sheet as a list.
    RunResult hoard = Program({"--seed", "8", "--format", "markdown", "hoard", "14"});
    std::vector<std::string> lines = Lines(hoard.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(Level 14: \d+ magic items?)"))) << lines[0];
    // Two of the lines are not items, the count being one of them, so 14 lines would mean 12
    // items.
    EXPECT_EQ(ListItemTexts(Cmark(hoard.out).out).size(), lines.size() - 2);
    RunResult weapons = Program({"--seed", "8", "--format", "markdown", "weapons", "3"});
    RunResult sheets = Program({"--seed", "8", "weapons", "3"});
    std::string weaponXml = Cmark(weapons.out).out;
    // The pattern wants the whole heading in one text node, straight after the opening tag.
    std::regex heading(R"(<heading level="3">\s*<text xml:space="preserve">([^<]*)</text>)");
    std::vector<std::string> headings;
    for (auto h = std::sregex_iterator(weaponXml.begin(), weaponXml.end(), heading); h != std::sregex_iterator(); ++h) {
        headings.push_back((*h)[1]);
    }
    std::vector<std::string> firstLines;
    for (const std::string& line : Lines(sheets.out)) {
        // Asking rfind to look no further than position 0 makes it a test for how the line begins.
        if (line.rfind("Weapon # ", 0) == 0) firstLines.push_back(line);
    }
    EXPECT_EQ(headings, firstLines);
    // Under each heading, every line of the sheet, in order: the text output's lines but
    // the headings and the empty lines between the sheets.
    std::vector<std::string> sheetLines;
    for (const std::string& line : Lines(sheets.out)) {
        if (!line.empty() && line.rfind("Weapon # ", 0) != 0) sheetLines.push_back(line);
    }
    // Comparing the texts in order shows that no line of a sheet was lost, split or moved. The
    // items of all three sheets are in one run, so it does not show which heading a line is under.
    EXPECT_EQ(ListItemTexts(weaponXml), sheetLines);
}

}  // namespace
