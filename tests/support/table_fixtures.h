// Item tables written for a test: scrambled lines as the build writes them, the thirty
// tables the roll reaches with lines that say where they come from, a replay of the
// item roll to know which items a seed gives, and the state a generation test starts in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Each character as a table file stores it, and back.
std::string Scrambled(std::string_view shown);
std::string Unscrambled(std::string_view stored);
// Lines scrambled and each ended by `lineEnd`, as a table file holds them.
std::string TableOf(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");
// Writes a table file as the build does: every character scrambled, CR LF line ends.
void WriteTableFile(const std::string& name, const std::vector<std::string>& lines);

// The file name of a table, as the program names it.
std::string TableName(int tableNumber);
// The thirty tables the roll reaches, 1 to 26 and 28 to 31, and their file names,
// table1.dat to table26.dat and Table28.dat to Table31.dat.
std::vector<int> FixtureTableNumbers();
std::vector<std::string> FixtureTableNames();
// Line k of fixture table n: "T<n> line <k>", so that a test sees where an item came from.
std::string FixtureLine(int tableNumber, int lineNumber);
// Those tables in `folder`, twenty lines each, every line stretched with dots to
// `lineLength` characters when that is longer.
void WriteFixtureTables(const std::string& folder = ".", int lineLength = 0);
// Every name in the current folder that is not a fixture table, sorted.
std::vector<std::string> NonTableFiles();

// The state every generation test starts from: the fake platform, a temporary folder
// made current with the fixture tables, the screen as the title screen leaves it, the
// output menu on the screen entry and the random source at `seed`.
void StartGenerationTest(std::uint32_t seed);
// Closes an item list file that a stopped run left open, and removes the folder.
void EndGenerationTest();

// The items, and the table files they come from, that the roll gives for `count` items
// from `seed`; leaves the random source at `seed` again.
struct ReplayedItem {
    std::string text;
    std::string tableFile;
};
std::vector<ReplayedItem> ItemsFromSeed(std::uint32_t seed, int count);
// Where the random source stands after `count` items from `seed`; leaves it at `seed`.
std::uint32_t SeedAfterItems(std::uint32_t seed, int count);
// The item list file a run of those items must leave.
std::string ItemListFor(const std::vector<ReplayedItem>& items, int count);
