/*
 * Works out item chances by going through every outcome of the dice in equal shares and adding up
 * the shares that land on the same line and suffix. ComputeOdds asks ChoiceForRoll for the tables
 * behind each d100 roll, spreads the roll's share over their lines in an Accumulator and turns
 * that into groups. OddsCommand reads the tables, keeps the groups of the wanted kinds and prints
 * them. The folder must be set before anything is searched for, and the catalogue loaded before
 * kinds are checked. Chances stay whole numbers until PercentText formats them.
 */
#include "tabletool/table_odds.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <numeric>

#include "items/item_roll.h"
#include "items/table_catalogue.h"
#include "items/table_names.h"
#include "tablefile/cp437.h"
#include "platform/shared/table_search.h"
#include "platform/shared/tool_text.h"
#include "core/random_source.h"
#include "tabletool/command_words.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_files.h"
#include "tablefile/shown_text.h"

// The program's own ChooseTable, asked once per roll. Its further draw, where it makes
// one, is always RandomBelow(k) + a first table, so the one draw it makes tells the
// whole range of tables that roll can give.
TableChoice ChoiceForRoll(int roll) {
    // The seed, the recording switch and the count are put back below, so that asking for a choice
    // does not shift the draws of a real roll.
    bool wasRecording = RecordedDraws.on;
    int drawsBefore = RecordedDraws.count;
    std::uint32_t seed = RandomSeed;
    RecordedDraws.on = true;
    RecordedDraws.count = 0;
    int table = ChooseTable(roll);
    TableChoice choice{table, 1};
    // The draw's result counts from 0, so taking it from the table gives the first of the range: a
    // result of 2 out of 3 that gave table 9 means tables 7 to 9. With no draw the choice stays
    // the one table.
    if (RecordedDraws.count == 1) {
        choice.tables = RecordedDraws.draws[0].range;
        choice.firstTable = table - RecordedDraws.draws[0].result;
    }
    RandomSeed = seed;
    RecordedDraws.on = wasRecording;
    RecordedDraws.count = drawsBefore;
    return choice;
}

namespace {

// The line a roll of `roll` reads from a file of these lines: a short file gives its last
// line for every roll beyond it.
int LineRead(const std::vector<std::string>& lines, int roll) {
    int count = static_cast<int>(lines.size());
    return roll <= count ? roll : (count > 0 ? count : 1);
}

const std::string& LineText(const std::vector<std::string>& lines, int line) {
    // Static because a reference to it is returned. `line` must come from LineRead on the same
    // lines, or the index may fall outside them.
    static const std::string empty;
    return lines.empty() ? empty : lines[static_cast<std::size_t>(line - 1)];
}

// Shares that reach the same line and suffix by different rolls or tables add up under one key.
// The maps' sorting is what puts the items in order of line, then suffix.
struct Accumulator {
    // table -> (line, suffix order) -> chance
    std::map<int, std::map<std::pair<int, int>, std::uint64_t>> chances;
};

// The suffixes in the order a game master reads them, -1 first.
int SuffixOrder(const std::string& suffix) {
    // A suffix is a space, a sign and one digit: " +2" gives 2 + 2 = 4, and SuffixOfOrder(4) gives
    // '0' + 4 - 2, " +2" again. The two functions must change together.
    if (suffix.empty()) return 0;
    return suffix == " -1" ? 1 : 2 + (suffix[2] - '0');
}
std::string SuffixOfOrder(int order) {
    if (order == 0) return "";
    if (order == 1) return " -1";
    return std::string(" +") + static_cast<char>('0' + order - 2);
}

void AddLines(Accumulator& sum, const TableLines& lines, int table, std::uint64_t chance) {
    const std::vector<std::string>& file = lines.at(table);
    // Every roll counts, even past the end of a short file, so the 20 shares add up to the whole
    // chance.
    for (int roll = 1; roll <= 20; ++roll) {
        sum.chances[table][{LineRead(file, roll), 0}] += chance / 20;
    }
}

// Tables 23, 25 and 26: lines 1 to 19 with the suffix of a d20, line 20 sent on.
void AddSuffixedLines(Accumulator& sum, const TableLines& lines, int table, std::uint64_t chance) {
    const std::vector<std::string>& file = lines.at(table);
    // 19 lines by 20 suffix rolls make 380 shares of 1/400, or 19/20 of the chance; the last 1/20
    // is sent on below. From a chance of 192000 each share is 480 and 9600 go on.
    for (int roll = 1; roll <= 19; ++roll) {
        for (int d20 = 1; d20 <= 20; ++d20) {
            std::string suffix(TextView(ChooseModifier(d20)));
            sum.chances[table][{LineRead(file, roll), SuffixOrder(suffix)}] += chance / 400;
        }
    }
    std::uint64_t sentOn = chance / 20;
    if (table == ArmourTable) {
        AddLines(sum, lines, ArmourSentOnTable, sentOn);
    } else {
        // The divisor 4 must match the number of tables in this range, or the chances no longer
        // add up. The items of these tables carry no suffix, so they share keys with any the same
        // tables get directly.
        for (int special = FirstSpecialItemTable; special <= LastItemTable; ++special) {
            AddLines(sum, lines, special, sentOn / 4);
        }
    }
}


}  // namespace

std::vector<TableOdds> ComputeOdds(const TableLines& lines) {
    Accumulator sum;
    // 19200000 / 100 = 192000 for each d100 roll. A further draw among 3 tables leaves 64000 each,
    // and even a line reached by being sent on then gets 64000 / 20 / 4 / 20 = 40, still whole. A
    // new die needs its factor in OddsDenominator, or these divisions drop remainders.
    std::uint64_t perRoll = OddsDenominator / 100;
    for (int roll = 1; roll <= 100; ++roll) {
        TableChoice choice = ChoiceForRoll(roll);
        for (int i = 0; i < choice.tables; ++i) {
            int table = choice.firstTable + i;
            std::uint64_t chance = perRoll / static_cast<std::uint64_t>(choice.tables);
            if (SendsOnWithBonus(table)) {
                AddSuffixedLines(sum, lines, table, chance);
            } else {
                AddLines(sum, lines, table, chance);
            }
        }
    }
    std::vector<TableOdds> odds;
    // Goes by the table list for the order; a table that no roll reaches has no entry and gets no
    // group.
    for (int table : ItemTableNumbers()) {
        auto found = sum.chances.find(table);
        if (found == sum.chances.end()) continue;
        TableOdds group;
        group.table = table;
        group.file = std::string(TextView(TableFileNameOf(table)));
        for (const auto& [key, chance] : found->second) {
            ItemOdds item;
            item.line = key.first;
            item.text = LineText(lines.at(table), key.first);
            item.suffix = SuffixOfOrder(key.second);
            item.chance = chance;
            group.chance += chance;
            group.items.push_back(item);
        }
        odds.push_back(group);
    }
    return odds;
}

std::string Utf8(const std::string& cp437) {
    std::string out;
    AppendCp437AsUtf8(out, cp437);
    return out;
}

std::string CsvField(const std::string& raw) {
    // The file says it is UTF-8 and is offered to a spreadsheet, which would run a cell
    // that begins like a formula.
    std::string text = FormulaGuarded(CleanUtf8(raw));
    // Checked after the guard, so the text tested is the text written. A quotation mark inside is
    // doubled: 5" dart becomes "5"" dart".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

std::string PercentText(std::uint64_t chance, std::uint64_t denominator) {
    // Zero has no logarithm, so it must not reach the lines below.
    if (chance == 0) return "0";
    long double percent = static_cast<long double>(chance) * 100.0L /
                          static_cast<long double>(denominator);
    // The power of ten of the first figure sets the decimals: 6.6667 has magnitude 0 and gets 3,
    // giving 6.667; 0.33333 has magnitude -1 and gets 4, giving 0.3333.
    int magnitude = static_cast<int>(std::floor(std::log10(percent)));
    int decimals = 3 - magnitude;
    if (decimals < 0) decimals = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, percent);
    // Rounding may carry into one more digit (9.9996 -> 10.000): keep four figures.
    std::string shown = text;
    // For 9.9996 the text reads 10.000, whose magnitude 1 is above 0, so it is printed again with
    // 2 decimals as 10.00.
    if (decimals > 0 && std::floor(std::log10(std::stold(shown))) > magnitude) {
        std::snprintf(text, sizeof text, "%.*Lf", decimals - 1, percent);
        shown = text;
    }
    return shown;
}

std::string FractionText(std::uint64_t chance, std::uint64_t denominator) {
    // The divisor is 0 only when both numbers are; a chance of 0 out of anything else has the
    // denominator as divisor and reads 0/1.
    std::uint64_t divisor = std::gcd(chance, denominator);
    if (divisor == 0) return "0";
    return std::to_string(chance / divisor) + "/" + std::to_string(denominator / divisor);
}

bool ReadTablesAlongSearch(const std::vector<int>& tables, TableLines& lines, std::map<int, std::string>& paths) {
    // Stops at the first table that fails, leaving in `lines` and `paths` the ones read before it,
    // so a caller must not use them after false.
    for (int table : tables) {
        std::string name(TextView(TableFileNameOf(table)));
        std::string path = FindTableFile(name.c_str());
        std::string bytes;
        if (path.empty()) {
            std::cerr << "magicitems-tables: " << name << ": found in none of the table folders\n";
            return false;
        }
        std::string why;
        if (!ReadStoredTable(path, bytes, why)) {
            std::cerr << "magicitems-tables: " << why << "\n";
            return false;
        }
        std::vector<std::string> tableLines = DecodeTableFile(bytes);
        for (std::string& line : tableLines) {
            // The size is tested first because resize would pad a shorter line with zero bytes.
            if (line.size() > static_cast<std::size_t>(LongestStoredLine)) line.resize(LongestStoredLine);
        }
        lines[table] = tableLines;
        paths[table] = path;
    }
    return true;
}

bool LoadCatalogue() {
    std::string why;
    // True does not mean that a catalogue was found: callers look at CataloguePath where that
    // matters.
    if (ReadCatalogue(FindOptionalTableFile(CatalogueFileName), why)) return true;
    std::cerr << "magicitems-tables: " << why << "\n";
    return false;
}

int CheckKinds(const std::vector<std::string>& kinds) {
    // Needs LoadCatalogue to have run. Only the first unknown kind is reported.
    std::vector<std::string> known = CatalogueKinds();
    for (const std::string& kind : kinds) {
        if (std::find(known.begin(), known.end(), kind) != known.end()) continue;
        if (CataloguePath.empty()) {
            return CommandUsage("no kind '" + ShownText(kind) + "': " + CatalogueFileName +
                                " is in none of the table folders, so there are no kinds");
        }
        return CommandUsage("no kind '" + ShownText(kind) + "' in " + ShownText(CataloguePath) + "; the kinds are " +
                            KindList(known));
    }
    return 0;
}

bool TableOfKinds(int table, const std::vector<std::string>& kinds) {
    if (kinds.empty()) return true;
    const CatalogueEntry* entry = CatalogueEntryOf(table);
    // A table the catalogue does not list is of no kind, so it drops out as soon as a kind is
    // asked for.
    return entry != nullptr && std::find(kinds.begin(), kinds.end(), entry->kind) != kinds.end();
}

int OddsCommand(const std::vector<std::string>& arguments) {
    bool csv = false;
    CommandWords words;
    int status = ReadCommandWords(arguments, "odds", "text or csv", [&](const std::string& format) {
        if (format != "text" && format != "csv") return CommandUsage("--format '" + format + "': it is text or csv");
        csv = format == "csv";
        return 0;
    }, words);
    if (status == 0) status = TakeTablesFolder(words.folder);
    if (status != 0) return status;
    const std::vector<std::string>& kinds = words.kinds;
    // Without kinds the catalogue is not read at all, so a broken one cannot stop the plain odds.
    if (!kinds.empty()) {
        if (!LoadCatalogue()) return 1;
        status = CheckKinds(kinds);
        if (status != 0) return status;
    }

    TableLines lines;
    std::map<int, std::string> paths;
    if (!ReadTablesAlongSearch(ItemTableNumbers(), lines, paths)) return 1;

    // Within kinds, each chance is of the items of those kinds alone, as the items
    // command keeping only those kinds gives them.
    std::vector<TableOdds> odds;
    // The kept groups become the new whole. Two tables with 1920000 and 960000 make 2880000, so
    // they show as 2/3 and 1/3 of it; with no kinds it is the full OddsDenominator.
    std::uint64_t denominator = 0;
    for (const TableOdds& group : ComputeOdds(lines)) {
        if (!TableOfKinds(group.table, kinds)) continue;
        odds.push_back(group);
        denominator += group.chance;
    }
    // Happens when the kinds are known but the roll reaches none of their tables; going on would
    // divide by zero.
    if (denominator == 0) {
        std::cerr << "magicitems-tables: no item the roll gives is of the kind" << (kinds.size() == 1 ? " " : "s ")
                  << KindList(kinds) << "\n";
        return 1;
    }
    std::string out;
    std::uint64_t total = 0;
    if (csv) {
        out = "table,file,table_percent,line,item,suffix,chance,percent\n";
        // One row for each item, with its table's own share repeated in every row of the group.
        for (const TableOdds& group : odds) {
            for (const ItemOdds& item : group.items) {
                out += std::to_string(group.table) + "," + CsvField(group.file) + "," +
                       PercentText(group.chance, denominator) + "," + std::to_string(item.line) + "," +
                       CsvField(Utf8(item.text)) + "," + CsvField(item.suffix) + "," +
                       FractionText(item.chance, denominator) + "," + PercentText(item.chance, denominator) + "\n";
            }
            total += group.chance;
        }
    } else {
        for (const TableOdds& group : odds) {
            out += group.file + "  " + PercentText(group.chance, denominator) + " %  (" +
                   FractionText(group.chance, denominator) + ")  " + paths[group.table] + "\n";
            for (const ItemOdds& item : group.items) {
                // Holds only the number columns; the item's text is appended after it, so its
                // length is not limited by this buffer.
                char head[64];
                std::snprintf(head, sizeof head, "  %2d  %9s %%  %-12s  ", item.line,
                              PercentText(item.chance, denominator).c_str(),
                              FractionText(item.chance, denominator).c_str());
                out += head + Utf8(item.text) + item.suffix + "\n";
            }
            total += group.chance;
        }
        // Adds up the same groups as the denominator, so the fraction comes out as 1/1.
        out += "total  " + PercentText(total, denominator) + " %  (" + FractionText(total, denominator) + ")\n";
    }
    if (WriteText(STDOUT_FILENO, out.data(), out.size()) != 0) {
        std::cerr << "magicitems-tables: cannot write to standard output\n";
        return 1;
    }
    return 0;
}
