/*
 * Turns item tables into one Markdown, CSV or Foundry JSON text and writes it to standard output.
 * ExportCommand settles the format, folder, catalogue and kinds first, then reads the tables and
 * hands them to one of three writers. The writers share RangesOf, which groups the rolls of a d20
 * that give the same line, and RangeText, which words each group. TableChoiceRows does the like
 * for the d100 that picks a table, counting chances in six-hundredths. No output is written until
 * the whole text stands, so a table that cannot be read leaves standard output empty.
 */
#include "tabletool/table_export.h"

#include <unistd.h>

#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "items/item_roll.h"
#include "items/table_catalogue.h"
#include "items/table_names.h"
#include "platform/shared/table_search.h"
#include "platform/shared/write_all.h"
#include "tabletool/command_words.h"
#include "tabletool/export_rows.h"
#include "tabletool/export_vtt.h"
#include "platform/shared/tool_text.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_odds.h"
#include "tablefile/shown_text.h"

namespace {

enum ExportFormat { ExportMarkdown, ExportCsv, ExportFoundry };

}  // namespace

bool SendsOn(int table) { return SendsOnWithBonus(table); }

// Appends to `tables` without clearing it, so callers pass it empty. The order of AllTableNumbers
// becomes the order of the export.
bool ReadExportedTables(const std::vector<std::string>& kinds, std::vector<int>& tables, TableLines& lines,
                        std::map<int, std::string>& paths) {
    for (int table : AllTableNumbers()) {
        if (TableOfKinds(table, kinds)) tables.push_back(table);
    }
    return ReadTablesAlongSearch(tables, lines, paths);
}


// Runs of rolls that give the same line, in rising order and together covering 1 to 20. Lines past
// the twentieth are left out, since no roll reaches them.
std::vector<RollRange> RangesOf(int table, const std::vector<std::string>& lines) {
    int count = static_cast<int>(lines.size());
    std::vector<RollRange> ranges;
    // Tables that send on keep 20 for the further roll, so their own lines answer to 1 to 19 only.
    int last = SendsOnWithBonus(table) ? 19 : 20;
    for (int roll = 1; roll <= last; ++roll) {
        int line = roll <= count ? roll : (count > 0 ? count : 1);
        if (!ranges.empty() && ranges.back().line == line) {
            ranges.back().high = roll;
        } else {
            ranges.push_back({roll, roll, line});
        }
    }
    if (SendsOnWithBonus(table)) ranges.push_back({20, 20, 0});
    return ranges;
}

// Falls back to the number, as in "Table 12", for a table the catalogue has no entry for, so
// headings and document names are not left blank on that account.
std::string TableWords(int table) {
    const CatalogueEntry* entry = CatalogueEntryOf(table);
    return entry != nullptr ? entry->name : "Table " + std::to_string(table);
}

// Empty when the catalogue has no entry; Markdown then prints "unknown" and Foundry leaves the
// kind out of the description.
std::string KindOf(int table) {
    const CatalogueEntry* entry = CatalogueEntryOf(table);
    return entry != nullptr ? entry->kind : "";
}

// What a roll of the range gives, in UTF-8.
std::string RangeText(int table, const std::vector<std::string>& lines, const RollRange& range) {
    if (range.line == 0) {
        if (table == 23) return "Roll on table 24, " + TableWords(24);
        return "Roll a d4 for table 28 to 31: 1 " + TableWords(28) + ", 2 " + TableWords(29) + ", 3 " +
               TableWords(30) + ", 4 " + TableWords(31);
    }
    return lines.empty() ? "" : Utf8(lines[static_cast<std::size_t>(range.line - 1)]);
}

// The bonus lines 1 to 19 of the armour and weapon tables take, told from the program's
// own ChooseModifier.
std::string BonusNote() {
    std::string note = "Lines 1 to 19 take a bonus by a d20:";
    int low = 1;
    for (int roll = 1; roll <= 20; ++roll) {
        std::string suffix(TextView(ChooseModifier(roll)));
        // The next roll's suffix shows where a run ends. Past 20 it is taken as empty, which
        // closes the last run when that run has a suffix.
        std::string next = roll < 20 ? std::string(TextView(ChooseModifier(roll + 1))) : "";
        // `low` stays put while the suffix repeats. If rolls 1 to 8 all gave " +1", nothing would
        // be added until 8, and then " 1-8 +1," in one go.
        if (next == suffix) continue;
        // Appended piece by piece: "-" + std::to_string(...) sets off GCC 12's false
        // -Wrestrict at -O3.
        note += ' ';
        note += std::to_string(low);
        if (low != roll) {
            note += '-';
            note += std::to_string(roll);
        }
        note += suffix;
        note += ',';
        low = roll + 1;
    }
    // The last run left a comma behind; the full stop takes its place.
    note.back() = '.';
    return note;
}

std::string RollText(int low, int high) {
    return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
}

// One row for each table a range of the d100 can lead to. Chances are in six-hundredths: a single
// d100 roll is worth 6, shared evenly among its tables, so one table gets 6, two get 3 each and
// three get 2 each. The division is exact only while the number of tables divides 6; with four, 6
// / 4 would give 1 and the total would fall short of 600.
std::vector<ChoiceRow> TableChoiceRows() {
    std::vector<ChoiceRow> rows;
    for (int roll = 1; roll <= 100; ++roll) {
        TableChoice choice = ChoiceForRoll(roll);
        // The last row holds the highest face, so its table less its face plus one is the first
        // table of its group. A group of tables 5, 6 and 7 ends with table 7 on face 3, and 7 - 3
        // + 1 is 5.
        bool same = !rows.empty() && rows.back().high == roll - 1 && rows.back().die == choice.tables &&
                    rows.back().table - rows.back().face + 1 == choice.firstTable;
        if (same) {
            // A group has one row for each face, and all of them must grow together: the last
            // `choice.tables` rows get the new upper end and their share of this roll.
            for (std::size_t i = rows.size() - static_cast<std::size_t>(choice.tables); i < rows.size(); ++i) {
                rows[i].high = roll;
                rows[i].chance += 6 / static_cast<std::uint64_t>(choice.tables);
            }
            continue;
        }
        for (int face = 1; face <= choice.tables; ++face) {
            rows.push_back({roll, roll, choice.tables, face, choice.firstTable + face - 1,
                            6 / static_cast<std::uint64_t>(choice.tables)});
        }
    }
    return rows;
}

namespace {

// Text in a Markdown paragraph or table cell that reads as it stands: every character
// Markdown could take for markup is escaped, and so is what would open a block.
std::string MarkdownText(const std::string& text) {
    std::string out;
    // The export says it is UTF-8; a control character would reach the reader's terminal.
    for (char c : CleanUtf8(text)) {
        // An unescaped bar would end a table cell early and shift the columns after it.
        if (std::string_view("\\`*_[]<>|~&!#").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    // These three mean something to Markdown only at the start of a line, where they open a list
    // or underline a heading, so they are escaped there alone.
    if (!out.empty() && (out[0] == '-' || out[0] == '+' || out[0] == '=')) out.insert(out.begin(), '\\');
    return out;
}

std::string ChanceText(std::uint64_t chance, std::uint64_t denominator) {
    return FractionText(chance, denominator) + " (" + PercentText(chance, denominator) + " %)";
}

std::string Markdown(const std::vector<int>& tables, const TableLines& lines, bool withChoice) {
    std::string out = "# Magic item tables\n";
    if (withChoice) {
        out += "\n## The table choice\n\nRoll a d100, then the further die where a range holds several tables.\n\n"
               "| d100 | then | table | kind | name | chance |\n|---|---|---:|---|---|---|\n";
        for (const ChoiceRow& row : TableChoiceRows()) {
            // The "then" column shows "-" where the d100 alone decides, otherwise die and face,
            // such as "d3 2" for the second of three tables.
            out += "| " + RollText(row.low, row.high) + " | " +
                   (row.die == 1 ? std::string("-") : "d" + std::to_string(row.die) + " " + std::to_string(row.face)) +
                   " | " + std::to_string(row.table) + " | " + MarkdownText(KindOf(row.table)) + " | " +
                   MarkdownText(TableWords(row.table)) + " | " + ChanceText(row.chance, 600) + " |\n";
        }
    }
    for (int table : tables) {
        const std::vector<std::string>& file = lines.at(table);
        out += "\n## Table " + std::to_string(table) + ": " + MarkdownText(TableWords(table)) + "\n\nKind " +
               MarkdownText(KindOf(table).empty() ? "unknown" : KindOf(table)) + ", file " +
               MarkdownText(StoredTableName(table)) + ", rolled on a d20.";
        if (SendsOnWithBonus(table)) {
            out += ' ';
            out += BonusNote();
        }
        out += "\n\n| d20 | item | chance |\n|---:|---|---|\n";
        for (const RollRange& range : RangesOf(table, file)) {
            out += "| " + RollText(range.low, range.high) + " | " + MarkdownText(RangeText(table, file, range)) +
                   " | " + ChanceText(static_cast<std::uint64_t>(range.high - range.low + 1), 20) + " |\n";
        }
    }
    return out;
}

// Takes no table choice: the columns describe a d20 range within one table. The order of fields
// below must match this heading.
std::string Csv(const std::vector<int>& tables, const TableLines& lines) {
    std::string out = "table,kind,name,low,high,text,chance\n";
    for (int table : tables) {
        const std::vector<std::string>& file = lines.at(table);
        for (const RollRange& range : RangesOf(table, file)) {
            // Twentieths are whole hundredths, so the decimal is exact.
            int hundredths = (range.high - range.low + 1) * 5;
            // One roll is 5 hundredths and needs the extra zero to become "0.05"; two rolls make
            // "0.10". Only a range over all of 1 to 20 reaches 100 and is written "1".
            std::string chance = hundredths == 100 ? "1" : "0." + std::string(hundredths < 10 ? "0" : "") +
                                                               std::to_string(hundredths);
            // Drops the closing zero, so "0.10" becomes "0.1". The length test leaves the bare "1"
            // alone.
            if (chance.size() > 3 && chance.back() == '0') chance.pop_back();
            out += std::to_string(table) + "," + CsvField(KindOf(table)) + "," + CsvField(TableWords(table)) + "," +
                   std::to_string(range.low) + "," + std::to_string(range.high) + "," +
                   CsvField(RangeText(table, file, range)) + "," + chance + "\n";
        }
    }
    return out;
}

// One result of a Foundry RollTable document, with the fields and types of its
// TableResultData.
nlohmann::ordered_json FoundryResult(const std::string& text, int low, int high) {
    nlohmann::ordered_json result;
    result["type"] = "text";
    result["text"] = text;
    result["img"] = "icons/svg/d20-black.svg";
    // The weight equals the width of the range, so both tell the same chance.
    result["weight"] = high - low + 1;
    // Two integers in braces become a JSON array, [18, 20] for rolls 18 to 20.
    result["range"] = {low, high};
    result["drawn"] = false;
    result["flags"] = nlohmann::ordered_json::object();
    return result;
}

nlohmann::ordered_json FoundryTable(const std::string& name, const std::string& description,
                                    const std::string& formula, nlohmann::ordered_json results, int sort) {
    nlohmann::ordered_json table;
    table["name"] = name;
    table["img"] = "icons/svg/d20-grey.svg";
    table["description"] = description;
    table["results"] = std::move(results);
    table["formula"] = formula;
    // Results stay in the table after a draw, so each roll has the same chances as the one before.
    table["replacement"] = true;
    table["displayRoll"] = true;
    table["folder"] = nullptr;
    table["sort"] = sort;
    table["flags"] = nlohmann::ordered_json::object();
    return table;
}

std::string Foundry(const std::vector<int>& tables, const TableLines& lines, bool withChoice) {
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    int sort = 0;
    if (withChoice) {
        // The d100 and the d3 or d2 that follows it on some ranges are one roll of 1d600,
        // each table's share in one range of it, so that Foundry draws as the program does.
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        // First number of the 1d600 not yet given out. Ranges must follow each other without gap
        // or overlap, or some rolls would find no result or two.
        int next = 1;
        for (const ChoiceRow& row : TableChoiceRows()) {
            int width = static_cast<int>(row.chance);
            results.push_back(FoundryResult("Table " + std::to_string(row.table) + ": " + TableWords(row.table),
                                            next, next + width - 1));
            // A table that shares four d100 rolls with two others has a chance of 4 times 2, so it
            // takes 8 numbers and the next row starts right after them.
            next += width;
        }
        documents.push_back(FoundryTable("Magic item table choice",
                                         "Which table a magic item is rolled on: a d100, and a d3 or d2 where "
                                         "a range of it holds several tables, as one roll of 1d600.",
                                         "1d600", std::move(results), sort));
        sort += 100;
    }
    for (int table : tables) {
        const std::vector<std::string>& file = lines.at(table);
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        for (const RollRange& range : RangesOf(table, file)) {
            results.push_back(FoundryResult(RangeText(table, file, range), range.low, range.high));
        }
        std::string description = "Table " + std::to_string(table) + " of Magic Items (" + StoredTableName(table) +
                                  (KindOf(table).empty() ? "" : ", kind " + KindOf(table)) + ").";
        if (SendsOnWithBonus(table)) {
            description += ' ';
            description += BonusNote();
        }
        documents.push_back(FoundryTable(TableWords(table), description, "1d20", std::move(results), sort));
        sort += 100;
    }
    // With the replace handler, bytes that are not UTF-8 come out as the replacement character;
    // the library's default would throw and lose the whole export.
    return documents.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int ExportCommand(const std::vector<std::string>& arguments) {
    // Foundry's module sources and version 13 model, Roll20 and Obsidian have their own writer.
    if (IsVttExport(arguments)) return VttExportCommand(arguments);
    std::string format;
    CommandWords words;
    // The callback only notes the word given; it is judged below, where a missing format gets a
    // message of its own.
    int status = ReadCommandWords(arguments, "export", "markdown, csv or foundry", [&](const std::string& given) {
        format = given;
        return 0;
    }, words);
    if (status != 0) return status;
    const std::vector<std::string>& kinds = words.kinds;
    ExportFormat chosen;
    if (format == "markdown") {
        chosen = ExportMarkdown;
    } else if (format == "csv") {
        chosen = ExportCsv;
    } else if (format == "foundry") {
        chosen = ExportFoundry;
    } else if (format.empty()) {
        return CommandUsage("export needs --format markdown, csv or foundry");
    } else {
        return CommandUsage("--format '" + format + "': it is markdown, csv or foundry");
    }
    // Each step from here on can end the command, with its own status or with 1, before any table
    // is read.
    status = TakeTablesFolder(words.folder);
    if (status != 0) return status;
    if (!LoadCatalogue()) return 1;
    status = CheckKinds(kinds);
    if (status != 0) return status;

    std::vector<int> tables;
    TableLines lines;
    std::map<int, std::string> paths;
    if (!ReadExportedTables(kinds, tables, lines, paths)) return 1;
    // The table choice names every item table, so it comes with the whole set only.
    bool withChoice = kinds.empty();

    std::string out = chosen == ExportMarkdown ? Markdown(tables, lines, withChoice)
                      : chosen == ExportCsv    ? Csv(tables, lines)
                                               : Foundry(tables, lines, withChoice);
    // Errors go to standard error, so a redirected export holds nothing but the tables.
    if (WriteText(STDOUT_FILENO, out.data(), out.size()) != 0) {
        std::cerr << "magicitems-tables: cannot write to standard output\n";
        return 1;
    }
    return 0;
}
