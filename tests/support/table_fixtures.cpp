/*
 * Builds the tables, the starting state and the expected results for tests of item generation.
 * StartGenerationTest sets up the fake platform and a temporary folder of tables whose lines name
 * their own origin; EndGenerationTest undoes it. The replay functions run the program's own
 * RollItem from a given seed and then put RandomSeed back, so that the run under test meets the
 * same rolls and can be compared with them.
 */
#include "tests/support/table_fixtures.h"

#include <algorithm>
#include <filesystem>

#include "flow/program_state.h"
#include "items/item_output.h"
#include "items/item_roll.h"
#include "items/table_names.h"
#include "tablefile/table_scramble.h"
#include "core/random_source.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

std::string Scrambled(std::string_view shown) {
    std::string stored;
    for (char c : shown) stored.push_back(static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(c))));
    return stored;
}

std::string Unscrambled(std::string_view stored) {
    std::string shown;
    for (char c : stored) shown.push_back(static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(c))));
    return shown;
}

// The line end is added as given, outside the scrambling, so a test can pass another one to get a
// differently ended file.
std::string TableOf(const std::vector<std::string>& lines, std::string_view lineEnd) {
    std::string stored;
    for (const std::string& line : lines) {
        stored += Scrambled(line);
        stored += lineEnd;
    }
    return stored;
}

void WriteTableFile(const std::string& name, const std::vector<std::string>& lines) {
    WriteFile(name, TableOf(lines));
}

std::vector<int> FixtureTableNumbers() {
    std::vector<int> numbers;
    for (int n = 1; n <= 26; ++n) numbers.push_back(n);
    // Number 27 is left out on purpose of the list: the roll does not reach it.
    for (int n = 28; n <= 31; ++n) numbers.push_back(n);
    return numbers;
}

std::string FixtureLine(int tableNumber, int lineNumber) {
    // Built by appending: "T" + std::to_string(...) sets off GCC 12's false -Wrestrict at -O3.
    std::string text = "T";
    text += std::to_string(tableNumber);
    text += " line ";
    text += std::to_string(lineNumber);
    return text;
}

std::string TableName(int tableNumber) { return std::string(TextView(TableFileNameOf(tableNumber))); }

std::vector<std::string> FixtureTableNames() {
    std::vector<std::string> names;
    for (int n : FixtureTableNumbers()) names.push_back(TableName(n));
    return names;
}

void WriteFixtureTables(const std::string& folder, int lineLength) {
    for (int n : FixtureTableNumbers()) {
        std::vector<std::string> lines;
        for (int k = 1; k <= 20; ++k) {
            std::string line = FixtureLine(n, k);
            if (static_cast<int>(line.size()) < lineLength) line.resize(static_cast<std::size_t>(lineLength), '.');
            lines.push_back(line);
        }
        WriteTableFile(folder + "/" + TableName(n), lines);
    }
}

std::vector<std::string> NonTableFiles() {
    std::vector<std::string> tables = FixtureTableNames();
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        // Names are compared exactly, upper and lower case included.
        if (std::find(tables.begin(), tables.end(), name) == tables.end()) others.push_back(name);
    }
    // A directory is listed in no fixed order; sorting lets a test compare the whole list.
    std::sort(others.begin(), others.end());
    return others;
}

// The order matters: the install resets the screen, so it comes before the title screen is drawn,
// and the tables go to the current folder, so the temporary one is entered first. The seed is set
// last, so nothing in the setup can move it.
void StartGenerationTest(std::uint32_t seed) {
    InstallFakePlatform();
    EnterTempFolder("mi-generation");
    WriteFixtureTables();
    OutputChoice = OutputToScreen;
    RestoreScreen(TitleScreen);
    DrawFooter();
    RandomSeed = seed;
}

void EndGenerationTest() {
    // OutputInUse outlives the test. The file is closed before its folder goes, and the reset
    // below keeps the next test from closing the same handle again.
    if (OutputInUse.to == OutputToFile) Platform.CloseFile(OutputInUse.file);
    OutputInUse.to = OutputNone;
    LeaveTempFolder();
}

std::vector<ReplayedItem> ItemsFromSeed(std::uint32_t seed, int count) {
    RandomSeed = seed;
    std::vector<ReplayedItem> items;
    for (int i = 0; i < count; ++i) {
        RollItem();
        // RollItem leaves its result in globals that the next roll overwrites, so both texts are
        // copied here.
        items.push_back({std::string(TextView(ItemText)), std::string(TextView(TableFileName))});
    }
    RandomSeed = seed;
    return items;
}

std::uint32_t SeedAfterItems(std::uint32_t seed, int count) {
    RandomSeed = seed;
    for (int i = 0; i < count; ++i) RollItem();
    // The position is read before the seed is put back, since both live in RandomSeed.
    std::uint32_t after = RandomSeed;
    RandomSeed = seed;
    return after;
}

// `count` may be smaller than the list, for a run that stopped early, but not larger, as the index
// is not checked. Two items "A" and "B" give "A\r\nB\r\n"; a count of 0 gives an empty list.
std::string ItemListFor(const std::vector<ReplayedItem>& items, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += items[static_cast<std::size_t>(i)].text + "\r\n";
    return list;
}
