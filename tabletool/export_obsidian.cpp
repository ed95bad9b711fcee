// One Obsidian note of lookup tables in the form the Dice Roller plugin reads: a "dice:"
// header over the roll column, ranges as 1-2, a block id under each table. The table
// choice, the line 20s and the bonuses are Dice Roller rolls of the other tables' block
// ids, so that rolling the choice in the note rolls through to an item.
#include <set>
#include <string_view>

#include "items/item_roll.h"
#include "tabletool/export_rows.h"
#include "tabletool/export_vtt.h"

namespace {

// The note links its own tables by name, so it is to be kept under this name.
const char* const NoteName = "Magic item tables";

std::string BlockId(int table) { return "mi-table-" + std::to_string(table); }
const char* const ChoiceId = "mi-choice";
const char* const BonusId = "mi-bonus";
const char* const NamedWeaponId = "mi-named-weapon";

std::string Roll(const std::string& blockId) { return std::string("`dice: [[") + NoteName + "#^" + blockId + "]]`"; }

// Text in a table cell that reads as it stands: Markdown's own characters escaped, and
// the cell's bar.
std::string CellText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\`*_[]<>|~&!#^$=").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string Range(int low, int high) { return RollText(low, high); }

void Heading(std::string& out, const std::string& title, const std::string& formula) {
    out += "\n## " + CellText(title) + "\n\n| dice: " + formula + " | item |\n|---|---|\n";
}

void Ending(std::string& out, const std::string& blockId) { out += "\n^" + blockId + "\n"; }

}  // namespace

std::string ObsidianNote(const std::vector<int>& tables, const TableLines& lines, bool withChoice) {
    std::string out = std::string("# ") + NoteName +
                      "\n\nLookup tables for the Dice Roller plugin: keep this note as \"" + NoteName +
                      "\" so that its rolls find its tables. Roll " + Roll(ChoiceId) + " for a magic item.\n";
    bool armourOrWeapon = false, weapon = false;
    std::set<int> present(tables.begin(), tables.end());
    for (int table : tables) {
        armourOrWeapon = armourOrWeapon || SendsOn(table);
        weapon = weapon || table == 25 || table == 26;
    }
    if (withChoice) {
        Heading(out, "Table choice", "1d600");
        int next = 1;
        for (const ChoiceRow& row : TableChoiceRows()) {
            int width = static_cast<int>(row.chance);
            out += "| " + Range(next, next + width - 1) + " | " + Roll(BlockId(row.table)) + " |\n";
            next += width;
        }
        Ending(out, ChoiceId);
    }
    for (int table : tables) {
        const std::vector<std::string>& file = lines.at(table);
        Heading(out, "Table " + std::to_string(table) + ": " + TableWords(table), "1d20");
        for (const RollRange& range : RangesOf(table, file)) {
            std::string cell;
            if (range.line == 0) {
                // A table left out by --kind is named in words instead.
                bool linked = table == 23 ? present.count(24) != 0 : weapon;
                cell = !linked         ? CellText(RangeText(table, file, range))
                       : table == 23 ? Roll(BlockId(24))
                                     : Roll(NamedWeaponId);
            } else {
                cell = CellText(RangeText(table, file, range));
                // Appended piece by piece: " " + Roll(...) sets off GCC 12's false
                // -Wrestrict at -O3.
                if (SendsOn(table)) {
                    cell += ' ';
                    cell += Roll(BonusId);
                }
            }
            out += "| " + Range(range.low, range.high) + " | " + cell + " |\n";
        }
        Ending(out, BlockId(table));
    }
    if (armourOrWeapon) {
        Heading(out, "Bonus of armour and weapons", "1d20");
        int low = 1;
        for (int roll = 1; roll <= 20; ++roll) {
            std::string suffix(TextView(ChooseModifier(roll)));
            if (roll < 20 && std::string(TextView(ChooseModifier(roll + 1))) == suffix) continue;
            out += "| " + Range(low, roll) + " | " + CellText(suffix.substr(1)) + " |\n";
            low = roll + 1;
        }
        Ending(out, BonusId);
    }
    if (weapon) {
        Heading(out, "Named weapon table", "1d4");
        for (int face = 1; face <= 4; ++face) {
            int target = 27 + face;
            std::string cell = present.count(target) != 0 ? Roll(BlockId(target))
                                                          : CellText("Table " + std::to_string(target) + ": " + TableWords(target));
            out += "| " + Range(face, face) + " | " + cell + " |\n";
        }
        Ending(out, NamedWeaponId);
    }
    return out;
}
