// What the generation tests share: a scratch current directory with item tables written
// for the test, a replay of the item roll to know which items a seed gives, hooks on the
// seam to watch what the program does at each key read, and a child process for stops
// that need lowered limits, other privileges or a file system of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/platform.h"

// A key script: plain characters as a string, other keys as their codes, in one list,
// e.g. Script({"12", KeyLeft, "3\r"}).
struct ScriptPart {
    std::vector<int> keys;
    ScriptPart(const char* plain);
    ScriptPart(int key) : keys{key} {}
};
std::vector<int> Script(std::initializer_list<ScriptPart> parts);
// Appends the script to the fake keyboard.
void PressKeys(const std::vector<int>& keys);

// Makes a fresh directory and makes it current; LeaveScratchDirectory goes back and
// removes it with everything in it.
std::string EnterScratchDirectory();
void LeaveScratchDirectory();

// The state every generation test starts from: the fake platform, a scratch directory with
// the fixture tables, the screen as the title screen leaves it, the output menu on the
// screen entry and the random source at `seed`.
void StartGenerationTest(std::uint32_t seed);
// Closes an item list file that a stopped run left open, and removes the directory.
void EndGenerationTest();

// Writes a table file as the build does: every character scrambled, CR LF line ends.
void WriteTableFile(const std::string& name, const std::vector<std::string>& lines);
// The thirty tables the roll reaches, table1.dat to table26.dat and Table28.dat to
// Table31.dat, in `directory`. Line k of table n reads "T<n> line <k>", stretched with
// dots to `lineLength` characters when that is longer.
void WriteFixtureTables(const std::string& directory = ".", int lineLength = 0);
// The file names of those tables.
std::vector<std::string> FixtureTableNames();

std::string FileContents(const std::string& name);
void WriteFileContents(const std::string& name, const std::string& contents);
// Every name in the current directory that is not a fixture table, sorted.
std::vector<std::string> NonTableFiles();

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

// The screen as one string of 2000 characters, row after row, to search for a message
// that may wrap.
std::string ScreenAsText();
// True when the screen holds "Runtime error NNN at MMMM:" followed by a location and a
// full stop.
bool ShowsRunError(int errorNumber, int module);

// What the program looked like each time it asked the keyboard for a key.
struct KeyRead {
    int key;
    int itemNumber;
    int lastKey;
    std::size_t pausesBefore;
    CursorShape shape;
    int cursorColumn;
    int cursorRow;
    std::vector<std::uint8_t> screen;
};
extern std::vector<KeyRead> KeyReads;
// Puts a recording NextKey in front of the fake's own.
void RecordKeyReads();
char CharIn(const KeyRead& read, int column, int row);
int AttributeIn(const KeyRead& read, int column, int row);
std::string TextIn(const KeyRead& read, int column, int row, int length);

// What a child process left behind: its exit status (or 1000 + the signal that ended
// it), its screen, and the contents of one file it was asked to bring back.
struct ChildResult {
    int status;
    bool screenCame;
    std::vector<std::uint8_t> screen;
    std::string file;
};
// The statuses a child reports for outcomes that are no program exit.
constexpr int ChildReturned = 253;
constexpr int ChildKeysRanDry = 252;
constexpr int ChildCannotPrepare = 77;
// Runs `prepare` and then `procedure` in a forked child. A `prepare` that answers false
// ends the child with ChildCannotPrepare. After the procedure the child sends its screen
// and the contents of `fileToBringBack` (when not empty) to the parent.
ChildResult RunInChild(const std::function<bool()>& prepare,
                       const std::function<void()>& procedure,
                       const std::string& fileToBringBack = "");
// Puts a child's screen into the screen buffer, for the usual screen helpers.
void ShowChildScreen(const ChildResult& result);
