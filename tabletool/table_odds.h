// The exact chance of every item the random item roll can give: the d100 and its further
// draw for the table, the d20 for the line, the d20 suffixes of tables 23, 25 and 26 and
// the redirections of their line 20, followed through as the roll makes them. Counted,
// not sampled: every chance is a whole number of 1/OddsDenominator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "items/table_numbers.h"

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


// Every item's chance, grouped by table in table order; the chances add up to
// OddsDenominator exactly.
std::vector<TableOdds> ComputeOdds(const TableLines& lines);

// "6.667", "0.3333", "0.001302", "100": a chance as a percentage to four significant
// figures.
std::string PercentText(std::uint64_t chance, std::uint64_t denominator = OddsDenominator);
// "1/15": a chance as its lowest terms.
std::string FractionText(std::uint64_t chance, std::uint64_t denominator = OddsDenominator);

// Code page 437 text in UTF-8.
std::string Utf8(const std::string& cp437);
// A CSV field, quoted where it holds a comma, a quotation mark or a line end.
std::string CsvField(const std::string& text);

// How a d100 roll of the item roll chooses its table: `tables` tables from `firstTable`
// on, one of them by a further die of that many sides (none when it is 1).
struct TableChoice {
    int firstTable;
    int tables;
};
TableChoice ChoiceForRoll(int roll);

// Every table the program reads for `tables`, each from the first folder of the search
// that has it, in the program's own line splitting and cut to what it keeps of a line;
// and where each was found. False, with a message on standard error, when one is
// missing or unreadable.
bool ReadTablesAlongSearch(const std::vector<int>& tables, TableLines& lines, std::map<int, std::string>& paths);

// Reads the catalogue along the search, saying on standard error why when it is broken.
bool LoadCatalogue();
// The usage error for kinds the loaded catalogue does not have, naming those it has;
// 0 when it has them all.
int CheckKinds(const std::vector<std::string>& kinds);
// Whether the table is of one of `kinds` in the loaded catalogue; every table is when
// no kind is given.
bool TableOfKinds(int table, const std::vector<std::string>& kinds);

// magicitems-tables odds [--format csv] [--kind K]... [DIR]: returns the exit status.
int OddsCommand(const std::vector<std::string>& arguments);
