// The commands of Roll20's TableExport script, pasted into the chat of a game with the
// script installed: one rollable table per item table, the table choice, the bonuses and
// the named weapon d4 as tables of their own, with their weights. Roll20's tables do not
// roll on one another, so an item that sends the roll on names the table to roll next.
#include <string_view>

#include "items/item_roll.h"
#include "tabletool/export_rows.h"
#include "tabletool/export_vtt.h"

namespace {

// A table's name in Roll20 holds no spaces, so that [[1t[NAME]]] can roll it.
std::string Roll20Name(int table) { return "MI-Table-" + std::to_string(table); }
const char* const ChoiceName = "MI-Choice";
const char* const BonusName = "MI-Bonus";
const char* const NamedWeaponName = "MI-Named-Weapon";

// TableExport splits a command at whitespace followed by "--" and turns its own escapes
// back on import: " --" as [TABLEEXPORT:ESCAPE], "--" as <%%-%%>, and the brackets,
// which Roll20 would read as an inline roll, as <%%91%%> and <%%93%%>.
std::string Escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = std::string_view(text).substr(i);
        if (rest.substr(0, 3) == " --") {
            out += "[TABLEEXPORT:ESCAPE]";
            i += 2;
        } else if (rest.substr(0, 2) == "--") {
            out += "<%%-%%>";
            i += 1;
        } else if (text[i] == '[') {
            out += "<%%91%%>";
        } else if (text[i] == ']') {
            out += "<%%93%%>";
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += ' ';  // a command is one line
        } else {
            out += text[i];
        }
    }
    return out;
}

void Table(std::string& out, const std::string& name) { out += "!import-table --" + name + " --show\n"; }

void Item(std::string& out, const std::string& table, const std::string& item, int weight) {
    out += "!import-table-item --" + table + " --" + Escaped(item) + " --" + std::to_string(weight) + " --\n";
}

}  // namespace

std::string Roll20Commands(const std::vector<int>& tables, const TableLines& lines, bool withChoice) {
    std::string out;
    bool armourOrWeapon = false, weapon = false;
    if (withChoice) {
        Table(out, ChoiceName);
        for (const ChoiceRow& row : TableChoiceRows()) {
            Item(out, ChoiceName, "Table " + std::to_string(row.table) + ": " + TableWords(row.table) + ", roll " +
                                      Roll20Name(row.table),
                 static_cast<int>(row.chance));
        }
        out += "\n";
    }
    for (int table : tables) {
        const std::vector<std::string>& file = lines.at(table);
        armourOrWeapon = armourOrWeapon || SendsOn(table);
        weapon = weapon || table == 25 || table == 26;
        Table(out, Roll20Name(table));
        for (const RollRange& range : RangesOf(table, file)) {
            std::string item = RangeText(table, file, range);
            if (range.line == 0) {
                item = table == 23 ? "Roll " + Roll20Name(24) + ", " + TableWords(24)
                                   : std::string("Roll ") + NamedWeaponName + " for tables 28 to 31";
            } else if (SendsOn(table)) {
                item += std::string(", roll ") + BonusName;
            }
            Item(out, Roll20Name(table), item, range.high - range.low + 1);
        }
        out += "\n";
    }
    if (armourOrWeapon) {
        Table(out, BonusName);
        int low = 1;
        for (int roll = 1; roll <= 20; ++roll) {
            std::string suffix(TextView(ChooseModifier(roll)));
            if (roll < 20 && std::string(TextView(ChooseModifier(roll + 1))) == suffix) continue;
            Item(out, BonusName, suffix.substr(1), roll - low + 1);
            low = roll + 1;
        }
        out += "\n";
    }
    if (weapon) {
        Table(out, NamedWeaponName);
        for (int target = 28; target <= 31; ++target) {
            Item(out, NamedWeaponName, "Table " + std::to_string(target) + ": " + TableWords(target) + ", roll " +
                                           Roll20Name(target),
                 1);
        }
        out += "\n";
    }
    return out;
}
