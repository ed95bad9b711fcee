// The rows every export is made of, shared by the exports of the table tool: which d20
// rolls read which line, what each gives, and how the d100 and its further die choose a
// table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tabletool/table_odds.h"

// Consecutive d20 rolls that read one line of a table: a short file gives its last line
// for every roll beyond it, and line 20 of the armour and weapon tables sends the roll on.
struct RollRange {
    int low;
    int high;
    int line;  // 0 for the roll that is sent on to another table
};

// The tables an export of these kinds holds (every table when none is given), read along
// the search into `lines`, their paths into `paths`; false, after the message, when one
// cannot be read.
bool ReadExportedTables(const std::vector<std::string>& kinds, std::vector<int>& tables, TableLines& lines,
                        std::map<int, std::string>& paths);

// Whether line 20 of the table sends the roll on and lines 1 to 19 take a bonus.
bool SendsOn(int table);
std::vector<RollRange> RangesOf(int table, const std::vector<std::string>& lines);
// The table's name from the catalogue, or "Table N".
std::string TableWords(int table);
std::string KindOf(int table);
// What a roll of the range gives, in UTF-8.
std::string RangeText(int table, const std::vector<std::string>& lines, const RollRange& range);
// "Lines 1 to 19 take a bonus by a d20: 1-2 -1, ...".
std::string BonusNote();
std::string RollText(int low, int high);

// One row of the table choice: the d100 rolls, the further die and its face, the table.
struct ChoiceRow {
    int low;
    int high;
    int die;   // 1 when there is no further die
    int face;
    int table;
    std::uint64_t chance;  // in 1/600, the d100 and a d3 or d2 together
};
std::vector<ChoiceRow> TableChoiceRows();
