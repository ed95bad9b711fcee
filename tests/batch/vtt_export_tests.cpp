// The tables for the virtual tabletops and notes, each read back as its reader reads it:
// Roll20's lines split and unescaped by TableExport's own rules and rolled through by
// their weights against the odds, the Obsidian note by pandoc, Foundry's documents in
// both models, and the batch run as a Foundry JournalEntry.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/batch/readers.h"
#include "tests/batch/run_program.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_odds.h"

namespace {

using json = nlohmann::json;

std::vector<std::pair<std::string, std::string>> CleanEnvironment(const std::string& empty) {
    auto environment = NoOtherTables(empty);
    environment.push_back({"TERM", "dumb"});
    environment.push_back({"LC_ALL", "C.UTF-8"});
    return environment;
}

// The table tool reading `first` (when given) before the built tables.
RunResult Tool(const std::vector<std::string>& arguments) {
    std::string empty = NewFolder();
    auto environment = CleanEnvironment(empty);
    environment[0] = {"MAGICITEMS_TABLES", MI_BUILT_TABLES_DIR};
    std::vector<std::string> command = {MI_TABLES_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult result = RunCommand(command, empty, "", environment);
    std::filesystem::remove_all(empty);
    return result;
}

// A table 7 whose lines hold what each format must escape.
const std::vector<std::string> AwkwardLines = {"Ring -- of [wishes]", "Ring <b>&amp; \"x\" 'y'</b>", "Ring  --x | ^y",
                                               "-1 ring"};
std::string AwkwardTableSeven() {
    std::string own = NewFolder();
    WriteTableFile(own + "/table7.dat", AwkwardLines);
    return own;
}

// What each item of the odds is, as a reader of the export names it: its table, its
// text in UTF-8 and its suffix; chances in 1/OddsDenominator, lines of one text together.
using ItemChances = std::map<std::tuple<int, std::string, std::string>, std::uint64_t>;

ItemChances OddsOf(const std::string& folder) {
    RunResult run = Tool({"odds", "--format", "csv", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    ItemChances chances;
    CsvRows rows = ReadCsv(run.out);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        std::string chance = row[6];
        std::size_t slash = chance.find('/');
        std::uint64_t numerator = std::stoull(chance.substr(0, slash));
        std::uint64_t denominator = std::stoull(chance.substr(slash + 1));
        // The CSV guards a text that a spreadsheet would take for a formula with an
        // apostrophe; the item itself is what follows it.
        std::string text = row[4];
        if (text.size() > 1 && text[0] == '\'' && std::string("=+-@\t\r").find(text[1]) != std::string::npos) {
            text.erase(0, 1);
        }
        chances[{std::stoi(row[0]), text, row[5]}] += numerator * (OddsDenominator / denominator);
    }
    return chances;
}

struct Roll20Item {
    std::string name;
    std::uint64_t weight;
};

// TableExport's own reading: a command split at whitespace followed by "--", the item's
// name unescaped.
std::map<std::string, std::vector<Roll20Item>> ParseRoll20(const std::string& text) {
    std::map<std::string, std::vector<Roll20Item>> tables;
    const std::regex split("\\s+--");
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"<%%91%%>", "["}, {"<%%93%%>", "]"}, {"<%%-%%>", "--"}, {"[TABLEEXPORT:ESCAPE]", " --"}};
    for (const std::string& line : Lines(text)) {
        if (line.empty()) continue;
        std::vector<std::string> parts(std::sregex_token_iterator(line.begin(), line.end(), split, -1), {});
        if (parts[0] == "!import-table") {
            EXPECT_EQ(parts.size(), 3u) << line;
            EXPECT_EQ(parts[2], "show");
            EXPECT_EQ(parts[1].find_first_of(" []"), std::string::npos) << "a name [[1t[NAME]]] can roll: " << line;
            tables[parts[1]];
            continue;
        }
        EXPECT_EQ(parts[0], "!import-table-item") << line;
        // The avatar is empty, so the line ends in " --" and splitting leaves it out.
        EXPECT_EQ(parts.size(), 4u) << line;
        EXPECT_EQ(tables.count(parts[1]), 1u) << "the table is made before its items: " << line;
        // Roll20 reads brackets as an inline roll, so none is left but in the escape itself.
        EXPECT_EQ(std::regex_replace(parts[2], std::regex("\\[TABLEEXPORT:ESCAPE\\]"), "").find_first_of("[]"),
                  std::string::npos) << line;
        std::string name;
        for (std::size_t i = 0; i < parts[2].size();) {
            bool replaced = false;
            for (const auto& [escape, plain] : escapes) {
                if (parts[2].compare(i, escape.size(), escape) == 0) {
                    name += plain;
                    i += escape.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) name += parts[2][i++];
        }
        tables[parts[1]].push_back({name, std::stoull(parts[3])});
    }
    return tables;
}

// Each item's chance when a game master rolls the Roll20 tables by hand as the README
// says: the choice, the table it names, the bonus table for an item that says so, the
// table a line 20 names.
void RollRoll20(const std::map<std::string, std::vector<Roll20Item>>& tables, const std::string& name, int table,
                std::uint64_t numerator, std::uint64_t denominator, ItemChances& out) {
    const std::vector<Roll20Item>& items = tables.at(name);
    std::uint64_t total = 0;
    for (const Roll20Item& item : items) total += item.weight;
    const std::regex next("(.*), roll (MI-[A-Za-z-]+?)(-([0-9]+))?$");
    const std::regex sentOn("^Roll (MI-[A-Za-z-]+?)(-([0-9]+))?[, ].*");
    for (const Roll20Item& item : items) {
        std::smatch match;
        std::uint64_t n = numerator * item.weight, d = denominator * total;
        if (std::regex_match(item.name, match, sentOn)) {
            std::string target = match[1].str() + match[2].str();
            RollRoll20(tables, target, match[3].matched ? std::stoi(match[3]) : table, n, d, out);
        } else if (std::regex_match(item.name, match, next) && match[2] == "MI-Bonus") {
            std::uint64_t bonusTotal = 0;
            for (const Roll20Item& bonus : tables.at("MI-Bonus")) bonusTotal += bonus.weight;
            for (const Roll20Item& bonus : tables.at("MI-Bonus")) {
                out[{table, match[1], " " + bonus.name}] += n * bonus.weight * (OddsDenominator / (d * bonusTotal));
            }
        } else if (std::regex_match(item.name, match, next)) {
            RollRoll20(tables, match[2].str() + match[3].str(), std::stoi(match[4]), n, d, out);
        } else {
            ASSERT_EQ(OddsDenominator % d, 0u) << item.name;
            out[{table, item.name, ""}] += n * (OddsDenominator / d);
        }
    }
}

TEST(Roll20Export, LinesReadBackByTableExportsRulesRollEveryItemAtItsOdds) {
    std::string own = AwkwardTableSeven();
    RunResult run = Tool({"export", "--format", "roll20", own});
    ASSERT_EQ(run.status, 0) << run.err;
    auto tables = ParseRoll20(run.out);
    // The choice, the 36 tables, the bonuses and the named weapon d4.
    EXPECT_EQ(tables.size(), 39u);
    std::vector<std::string> seven;
    for (const Roll20Item& item : tables["MI-Table-7"]) seven.push_back(item.name);
    std::vector<std::string> expected = AwkwardLines;
    expected.back() = "-1 ring";
    EXPECT_EQ(seven, expected);
    EXPECT_EQ(tables["MI-Table-7"].back().weight, 17u);  // the last line for rolls 4 to 20
    ItemChances rolled;
    RollRoll20(tables, "MI-Choice", 0, 1, 1, rolled);
    EXPECT_EQ(rolled, OddsOf(own));
    std::filesystem::remove_all(own);
}

// Inline pandoc AST as plain text, code kept as written.
std::string Stringify(const json& inlines) {
    std::string text;
    for (const json& node : inlines) {
        std::string type = node["t"];
        if (type == "Str") {
            text += node["c"].get<std::string>();
        } else if (type == "Space" || type == "SoftBreak") {
            text += " ";
        } else if (type == "Code") {
            text += "`" + node["c"][1].get<std::string>() + "`";
        } else if (node.contains("c") && node["c"].is_array()) {
            text += Stringify(node["c"].back().is_array() ? node["c"].back() : node["c"]);
        }
    }
    return text;
}

std::string CellText(const json& cell) {
    std::string text;
    for (const json& block : cell[4]) text += Stringify(block["c"]);
    return text;
}

TEST(ObsidianExport, PandocReadsDiceRollerTablesEachWithItsBlockIdAndLinksThatResolve) {
    std::string own = AwkwardTableSeven();
    RunResult run = Tool({"export", "--format", "obsidian", own});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string folder = NewFolder();
    WriteFile(folder + "/Magic item tables.md", run.out);
    RunResult pandoc = RunCommand({ProgramOnPath("pandoc"), "-f", "gfm", "-t", "json", folder + "/Magic item tables.md"},
                                  folder, "", CleanEnvironment(folder));
    ASSERT_EQ(pandoc.status, 0) << pandoc.err;
    json blocks = json::parse(pandoc.out)["blocks"];
    // Each table, and the block id in the paragraph after it.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byId;
    std::map<std::string, std::string> headers;
    for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
        if (blocks[b]["t"] != "Table") continue;
        ASSERT_EQ(blocks[b + 1]["t"], "Para") << "a block id follows every table";
        std::string id = Stringify(blocks[b + 1]["c"]);
        ASSERT_EQ(id.rfind('^', 0), 0u) << id;
        id = id.substr(1);
        EXPECT_TRUE(std::regex_match(id, std::regex("[a-z0-9-]+"))) << id;
        headers[id] = CellText(blocks[b]["c"][3][1][0][1][0]);
        for (const json& row : blocks[b]["c"][4][0][3]) byId[id].push_back({CellText(row[1][0]), CellText(row[1][1])});
    }
    ASSERT_EQ(byId.size(), 39u);
    const std::regex link("`dice: \\[\\[Magic item tables#\\^([a-z0-9-]+)\\]\\]`");
    std::set<std::string> linked;
    for (const auto& [id, rows] : byId) {
        std::smatch faces;
        ASSERT_TRUE(std::regex_match(headers[id], faces, std::regex("dice: 1d([0-9]+)"))) << headers[id];
        int next = 1;
        for (const auto& [range, item] : rows) {
            std::smatch bounds;
            ASSERT_TRUE(std::regex_match(range, bounds, std::regex("([0-9]+)(-([0-9]+))?"))) << range;
            EXPECT_EQ(std::stoi(bounds[1]), next) << id;
            next = (bounds[3].matched ? std::stoi(bounds[3]) : std::stoi(bounds[1])) + 1;
            for (std::sregex_iterator it(item.begin(), item.end(), link), end; it != end; ++it) {
                EXPECT_EQ(byId.count((*it)[1]), 1u) << id << ": " << item;
                linked.insert((*it)[1]);
            }
        }
        EXPECT_EQ(next, std::stoi(faces[1]) + 1) << id << ": the ranges cover the die once";
    }
    EXPECT_EQ(byId["mi-choice"].size(), 25u);
    EXPECT_EQ(byId["mi-table-23"].back().second, "`dice: [[Magic item tables#^mi-table-24]]`");
    EXPECT_EQ(byId["mi-table-25"].back().second, "`dice: [[Magic item tables#^mi-named-weapon]]`");
    EXPECT_EQ(byId["mi-table-26"][0].second.find(" `dice: [[Magic item tables#^mi-bonus]]`") != std::string::npos, true);
    // Every table but the choice is reached from it.
    // The 25 tables of the choice, 24 from 23, 28 to 31 from the named weapons, the bonus
    // and the named weapon table: every table the roll reads.
    EXPECT_EQ(linked.size(), 32u);
    std::vector<std::string> seven;
    for (const auto& row : byId["mi-table-7"]) seven.push_back(row.second);
    // As HTML shows it, runs of spaces as one.
    std::vector<std::string> shown;
    for (const std::string& line : AwkwardLines) shown.push_back(std::regex_replace(line, std::regex(" +"), " "));
    EXPECT_EQ(seven, shown);
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(folder);
}

std::set<std::string> Keys(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

TEST(FoundryExport, EachModelAsAskedOneFilePerTableOrOneArray) {
    std::string own = AwkwardTableSeven();
    RunResult plain = Tool({"export", "--format", "foundry", own});
    RunResult thirteen = Tool({"export", "--format", "foundry", "--foundry-version", "13", own});
    std::string folder = NewFolder();
    RunResult twelve = Tool({"export", "--format=foundry", "--foundry-version=12", "--out", folder, own});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(thirteen.status, 0) << thirteen.err;
    ASSERT_EQ(twelve.status, 0) << twelve.err;
    EXPECT_EQ(twelve.out, "");

    json array = json::parse(thirteen.out);
    ASSERT_EQ(array.size(), 39u);
    const std::set<std::string> resultFields = {"_id", "type", "name", "img", "description", "documentUuid",
                                                "weight", "range", "drawn", "flags", "_stats", "_key"};
    json seven;
    for (const json& table : array) {
        if (table["flags"]["magicitems"]["table"] == 7) seven = table;
        for (const json& result : table["results"]) EXPECT_EQ(Keys(result), resultFields);
    }
    ASSERT_FALSE(seven.is_null());
    // The name is plain text as written, the description HTML, escaped.
    EXPECT_EQ(seven["results"][1]["name"], AwkwardLines[1]);
    EXPECT_EQ(seven["results"][1]["description"], "");
    EXPECT_EQ(seven["description"].get<std::string>().rfind("<p>Table 7 of Magic Items (table7.dat", 0), 0u);

    // Version 12: today's documents, each in its own file with the keys the pack needs.
    json today = json::parse(plain.out);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.insert(entry.path().filename());
    EXPECT_EQ(files.size(), today.size());
    json choice = json::parse(ReadFile(folder + "/choice.json"));
    json armour = json::parse(ReadFile(folder + "/table23.json"));
    for (auto [file, before] : {std::pair{choice, today[0]}, std::pair{armour, today[23]}}) {
        std::string id = file["_id"];
        EXPECT_EQ(file["_key"], "!tables!" + id);
        file.erase("_id");
        file.erase("_key");
        for (json& result : file["results"]) {
            EXPECT_EQ(result["_key"], "!tables.results!" + id + "." + result["_id"].get<std::string>());
            result.erase("_id");
            result.erase("_key");
        }
        EXPECT_EQ(file, before);
    }
    EXPECT_EQ(armour["results"].size(), 20u);
    EXPECT_EQ(armour["results"][19]["text"], today[23]["results"][19]["text"]) << "words, not a link";
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(folder);
}

TEST(FoundryExport, OptionsThatDoNotFitAreUsageErrors) {
    std::string missing = "/nonexistent/mi-foundry-out";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"export", "--format", "foundry", "--out", missing},
          {"export", "--format", "foundry", "--foundry-version", "14"},
          {"export", "--format", "roll20", "--foundry-version", "13"},
          {"export", "--format", "obsidian", "--out", "."},
          {"export", "--format", "foundry", "--out"}}) {
        RunResult run = Tool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.back() << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The program reading `own` before the built tables.
RunResult Program(const std::vector<std::string>& arguments, const std::string& own) {
    std::vector<std::string> command = {MAGICITEMS_BINARY, "--tables", own, "--tables", MI_BUILT_TABLES_DIR};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string empty = NewFolder();
    RunResult result = RunCommand(command, empty, "", CleanEnvironment(empty));
    std::filesystem::remove_all(empty);
    return result;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : c == '\'' ? "&#39;"
                                                                                                        : std::string(1, c);
    }
    return out;
}

TEST(FoundryJournal, EachRunIsOneJournalEntryOfTheDocumentedModelWithItsItemsEscaped) {
    // Every item table holds HTML, so that every item rolled shows whether it is escaped.
    std::string own = NewFolder();
    for (int table : ItemTableNumbers()) {
        std::vector<std::string> lines;
        for (int line = 1; line <= 20; ++line) {
            lines.push_back("<b>Item & \"" + std::to_string(table) + "'" + std::to_string(line) + "\"</b>");
        }
        WriteTableFile(own + "/" + StoredTableName(table), lines);
    }
    const std::set<std::string> entryFields = {"name", "pages", "categories", "folder", "sort", "ownership", "flags"};
    const std::set<std::string> pageFields = {"name", "type", "title", "image", "text", "video", "src",
                                              "system", "sort", "ownership", "flags"};
    struct Case {
        std::vector<std::string> command;
        std::string shows;
    };
    for (const Case& run : {Case{{"items", "6"}, "<ol>"}, Case{{"hoard", "12"}, "<p>Level 12: "},
                            Case{{"weapons", "2"}, "<h2>Weapon # 2: "}, Case{{"count", "5"}, "<p>Level 5: "}}) {
        std::vector<std::string> arguments = {"--seed", "424242", "--format", "foundry"};
        arguments.insert(arguments.end(), run.command.begin(), run.command.end());
        RunResult foundry = Program(arguments, own);
        ASSERT_EQ(foundry.status, 0) << foundry.err;
        json entry = json::parse(foundry.out);
        std::string what = run.command[0];
        EXPECT_EQ(Keys(entry), entryFields) << what;
        ASSERT_EQ(entry["pages"].size(), 1u);
        const json& page = entry["pages"][0];
        EXPECT_EQ(Keys(page), pageFields) << what;
        EXPECT_EQ(page["type"], "text");
        EXPECT_EQ(page["text"]["format"], 1) << "HTML";
        EXPECT_TRUE(page["title"]["show"].is_boolean() && page["title"]["level"].is_number_integer());
        EXPECT_TRUE(entry["folder"].is_null() && entry["sort"].is_number_integer() && entry["flags"].is_object());
        std::string content = page["text"]["content"];
        std::string command = run.command[0] + " " + run.command[1];
        EXPECT_NE(content.find("<code>magicitems --seed 424242 " + command + "</code>"), std::string::npos) << content;
        EXPECT_NE(content.find(run.shows), std::string::npos) << content;
        EXPECT_EQ(content.find("<b>"), std::string::npos) << "table text arrives escaped: " << content;
        if (what == "items" || what == "hoard") {
            // The same items as the JSON run of the seed, in order, escaped.
            arguments[3] = "json";
            RunResult lines = Program(arguments, own);
            ASSERT_EQ(lines.status, 0) << lines.err;
            std::string items;
            for (const json& record : JsonLines(lines.out)) {
                if (record["type"] == "item") items += "<li>" + Escaped(record["text"]) + "</li>";
            }
            EXPECT_NE(items, "");
            EXPECT_NE(content.find("<ol>" + items + "</ol>"), std::string::npos) << content;
        }
    }
    RunResult traced = Program({"--format", "foundry", "--trace", "items", "2"}, own);
    EXPECT_EQ(traced.status, 2);
    std::filesystem::remove_all(own);
}

}  // namespace
