// The exact chance of every item the random item roll can give: the d100 and its further
// draw for the table, the d20 for the line, the d20 suffixes of tables 23, 25 and 26 and
// the redirections of their line 20, followed through as the roll makes them. Counted,
// not sampled: every chance is a whole number of 1/OddsDenominator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// 100 (d100) x 6 (a d3 or a d2) x 20 (suffix d20) x 20 (line) x 4 (d4) x 20 (new line):
// a multiple of every chance's denominator.
constexpr std::uint64_t OddsDenominator = 100ull * 6 * 20 * 20 * 4 * 20;

struct ItemOdds {
    int line = 0;        // the line of the file it is read from, counted from 1
    std::string text;    // as the program reads it, code page 437, suffix not included
    std::string suffix;  // " +2" and the like, or empty
    std::uint64_t chance = 0;  // in 1/OddsDenominator
};

struct TableOdds {
    int table = 0;
    std::string file;  // the name the program opens, e.g. "table7.dat"
    std::string path;  // where it was found
    std::uint64_t chance = 0;  // of an item being read from this table
    std::vector<ItemOdds> items;  // by line, then suffix from -1 to +5
};

// The lines of every item table as the program reads them: one entry per table number
// the roll can read, in the program's own line splitting (an empty file has one empty
// line). Keyed by table number.
using TableLines = std::map<int, std::vector<std::string>>;

// The item tables a roll can read from: 1 to 26 and 28 to 31.
std::vector<int> ItemTableNumbers();

// Every item's chance, grouped by table in table order; the chances add up to
// OddsDenominator exactly.
std::vector<TableOdds> ComputeOdds(const TableLines& lines);

// "6.667", "0.3333", "0.001302", "100": a chance as a percentage to four significant
// figures.
std::string PercentText(std::uint64_t chance);
// "1/15": a chance as its lowest terms.
std::string FractionText(std::uint64_t chance);

// magicitems-tables odds [--format csv] [DIR]: returns the exit status.
int OddsCommand(const std::vector<std::string>& arguments);
