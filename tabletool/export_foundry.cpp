// Foundry's RollTable documents, one per table, in the model of version 13 (or 12), that
// roll through as the program does: the table choice's results link the item tables, the
// armour and weapon tables' line 20 links the named pieces, and their lines 1 to 19 link
// the table of bonuses, drawn beside the line since Foundry draws every result whose
// range holds the roll.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "core/html_text.h"
#include "items/item_roll.h"
#include "tabletool/export_rows.h"
#include "tabletool/export_vtt.h"
#include "tabletool/table_codec.h"

namespace {

using Json = nlohmann::ordered_json;

// Table numbers of the tables the program rolls that have no file of their own.
constexpr int ChoiceTable = 0;
constexpr int BonusTable = 100;
constexpr int NamedWeaponTable = 101;

std::string Padded(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

// Ids that stay the same from release to release, so that links and a world's own
// references into the pack keep working: 16 letters and digits from the table number
// and the line (or the table a result links).
std::string TableId(int table) { return "miTable" + Padded(table) + "000000"; }
std::string LineResultId(int table, int line) { return "miResult" + Padded(table) + "ln" + Padded(line); }
std::string LinkResultId(int table, int target) { return "miResult" + Padded(table) + "lk" + Padded(target); }

std::string TableUuid(int table) {
    return std::string("Compendium.") + FoundryModuleId + "." + FoundryPackName + ".RollTable." + TableId(table);
}

std::string ExtraTableName(int table) {
    if (table == ChoiceTable) return "Magic item table choice";
    if (table == BonusTable) return "Bonus of armour and weapons";
    return "Named weapon table";
}

std::string LinkName(int target) {
    if (target == BonusTable || target == NamedWeaponTable || target == ChoiceTable) return ExtraTableName(target);
    return "Table " + std::to_string(target) + ": " + TableWords(target);
}

// The build the documents are made for, so that Foundry migrates none of their fields.
Json Stats() { return {{"coreVersion", FoundryVerifiedVersion}}; }

struct Writer {
    int version;
    std::set<int> present;  // every table written, the extra ones included
    Json documents = Json::array();
    std::vector<std::string> fileNames;
    int sort = 0;

    Json Result(int tableNumber, const std::string& id, const std::string& text, int low, int high, int target,
                Json flags) {
        Json result;
        result["_id"] = id;
        bool linked = version != 12 && target >= 0 && present.count(target) != 0;
        if (version == 12) {
            result["type"] = "text";
            result["text"] = linked ? LinkName(target) : text;
            result["img"] = "icons/svg/d20-black.svg";
        } else {
            result["type"] = linked ? "document" : "text";
            result["name"] = linked ? LinkName(target) : text;
            result["img"] = linked ? "icons/svg/d20-grey.svg" : "icons/svg/d20-black.svg";
            result["description"] = "";
            result["documentUuid"] = linked ? Json(TableUuid(target)) : Json(nullptr);
        }
        result["weight"] = high - low + 1;
        result["range"] = {low, high};
        result["drawn"] = false;
        // Version 12's documents are those the export has always written, with their keys.
        result["flags"] = flags.empty() || version == 12 ? Json::object() : Json{{"magicitems", flags}};
        if (version != 12) result["_stats"] = Stats();
        result["_key"] = "!tables.results!" + TableId(tableNumber) + "." + id;
        return result;
    }

    void Table(int number, const std::string& name, const std::string& description, const std::string& formula,
               Json results, const std::string& fileName) {
        Json table;
        table["_id"] = TableId(number);
        table["name"] = name;
        table["img"] = "icons/svg/d20-grey.svg";
        table["description"] = version == 12 ? description : "<p>" + HtmlEscaped(description) + "</p>";
        table["results"] = std::move(results);
        table["formula"] = formula;
        table["replacement"] = true;
        table["displayRoll"] = true;
        table["folder"] = nullptr;
        table["sort"] = sort;
        if (version != 12) table["ownership"] = {{"default", 0}};
        table["flags"] = version == 12 ? Json::object() : Json{{"magicitems", {{"table", number}}}};
        if (version != 12) table["_stats"] = Stats();
        table["_key"] = "!tables!" + TableId(number);
        sort += 100;
        documents.push_back(std::move(table));
        fileNames.push_back(fileName);
    }
};

void WriteChoice(Writer& out) {
    // The d100 and the d3 or d2 that follows it on some ranges are one roll of 1d600,
    // each table's share in one range of it, so that Foundry draws as the program does.
    Json results = Json::array();
    int next = 1;
    for (const ChoiceRow& row : TableChoiceRows()) {
        int width = static_cast<int>(row.chance);
        Json flags = {{"d100", {row.low, row.high}}, {"die", row.die}, {"face", row.face}};
        results.push_back(out.Result(ChoiceTable, LinkResultId(ChoiceTable, row.table), LinkName(row.table), next,
                                     next + width - 1, row.table, flags));
        next += width;
    }
    std::string description =
        "Which table a magic item is rolled on: a d100, and a d3 or d2 where a range of it holds several tables, "
        "as one roll of 1d600.";
    if (out.version != 12) description += " A draw rolls on through the table it gives.";
    out.Table(ChoiceTable, ExtraTableName(ChoiceTable), description,
              "1d600", std::move(results), "choice.json");
}

void WriteItemTable(Writer& out, int table, const std::vector<std::string>& file) {
    Json results = Json::array();
    for (const RollRange& range : RangesOf(table, file)) {
        if (range.line == 0) {
            int target = table == 23 ? 24 : NamedWeaponTable;
            results.push_back(out.Result(table, LinkResultId(table, target), RangeText(table, file, range), range.low,
                                         range.high, target, Json::object()));
        } else {
            results.push_back(out.Result(table, LineResultId(table, range.line), RangeText(table, file, range),
                                         range.low, range.high, -1, {{"table", table}, {"line", range.line}}));
        }
    }
    if (SendsOn(table) && out.present.count(BonusTable) != 0) {
        // Drawn with every line below 20, as the program adds the bonus of its own d20.
        results.push_back(out.Result(table, LinkResultId(table, BonusTable), LinkName(BonusTable), 1, 19,
                                     BonusTable, {{"beside", true}}));
    }
    std::string description = "Table " + std::to_string(table) + " of Magic Items (" + StoredTableName(table) +
                              (KindOf(table).empty() ? "" : ", kind " + KindOf(table)) + ").";
    if (SendsOn(table)) {
        description += ' ';
        description += BonusNote();
    }
    out.Table(table, TableWords(table), description, "1d20", std::move(results), "table" + std::to_string(table) + ".json");
}

void WriteBonus(Writer& out) {
    Json results = Json::array();
    int low = 1;
    for (int roll = 1; roll <= 20; ++roll) {
        std::string suffix(TextView(ChooseModifier(roll)));
        if (roll < 20 && std::string(TextView(ChooseModifier(roll + 1))) == suffix) continue;
        results.push_back(out.Result(BonusTable, LineResultId(BonusTable, static_cast<int>(results.size()) + 1),
                                     suffix.substr(1), low, roll, -1, {{"suffix", suffix}}));
        low = roll + 1;
    }
    out.Table(BonusTable, ExtraTableName(BonusTable),
              "The bonus lines 1 to 19 of the armour and weapon tables take, by a d20 of its own.", "1d20",
              std::move(results), "bonus.json");
}

void WriteNamedWeapon(Writer& out) {
    Json results = Json::array();
    for (int face = 1; face <= 4; ++face) {
        int target = 27 + face;
        results.push_back(out.Result(NamedWeaponTable, LinkResultId(NamedWeaponTable, target),
                                     "Roll on table " + std::to_string(target) + ", " + TableWords(target), face,
                                     face, target, Json::object()));
    }
    out.Table(NamedWeaponTable, ExtraTableName(NamedWeaponTable),
              "Where line 20 of the weapon tables sends the roll: a d4 for one of tables 28 to 31.", "1d4",
              std::move(results), "named-weapon.json");
}

Writer Write(const std::vector<int>& tables, const TableLines& lines, bool withChoice, int version) {
    Writer out{version, {}, Json::array(), {}, 0};
    bool armourOrWeapon = false, weapon = false;
    for (int table : tables) {
        out.present.insert(table);
        armourOrWeapon = armourOrWeapon || SendsOn(table);
        weapon = weapon || table == 25 || table == 26;
    }
    // Version 12's results name the tables they send the roll to in words, as before.
    if (version != 12) {
        if (withChoice) out.present.insert(ChoiceTable);
        if (armourOrWeapon) out.present.insert(BonusTable);
        if (weapon) out.present.insert(NamedWeaponTable);
    }
    if (withChoice) WriteChoice(out);
    for (int table : tables) WriteItemTable(out, table, lines.at(table));
    if (out.present.count(BonusTable) != 0) WriteBonus(out);
    if (out.present.count(NamedWeaponTable) != 0) WriteNamedWeapon(out);
    return out;
}

std::string Dumped(const Json& json) {
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::vector<FoundryDocument> FoundryDocuments(const std::vector<int>& tables, const TableLines& lines,
                                              bool withChoice, int version) {
    Writer out = Write(tables, lines, withChoice, version);
    std::vector<FoundryDocument> documents;
    for (std::size_t i = 0; i < out.documents.size(); ++i) {
        documents.push_back({out.fileNames[i], Dumped(out.documents[i])});
    }
    return documents;
}

std::string FoundryArray(const std::vector<int>& tables, const TableLines& lines, bool withChoice, int version) {
    return Dumped(Write(tables, lines, withChoice, version).documents);
}
