// The table tool's list and exports, each read back by a real reader: CSV by libcsv,
// Foundry's JSON by nlohmann against the documented names and types, Markdown by pandoc.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "items/table_catalogue.h"
#include "tests/batch/readers.h"
#include "tests/batch/run_program.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_files.h"
#include "tabletool/table_odds.h"

namespace {

using json = nlohmann::json;

// The tool in a folder of its own with nothing from the shell; `first` (a folder of a
// test's own tables) is looked in before the built tables.
RunResult Tool(const std::vector<std::string>& arguments, const std::string& tablesAfter = MI_BUILT_TABLES_DIR,
               const char* tool = MI_TABLES_TOOL) {
    std::string empty = NewFolder();
    auto environment = NoOtherTables(empty);
    // Tables come from two places: a folder a test passes among the arguments, and this variable.
    // The List test shows the order: table 7 is taken from the argument's folder and the other 35
    // from here.
    environment.push_back({"MAGICITEMS_TABLES", tablesAfter});
    environment.push_back({"TERM", "dumb"});
    environment.push_back({"LC_ALL", "C.UTF-8"});
    std::vector<std::string> command = {tool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult result = RunCommand(command, empty, "", environment);
    std::filesystem::remove_all(empty);
    return result;
}

// Parses the built catalogue directly, without running the tool, so exports are compared with a
// second reading of the same file. Should two entries name one table, the later one wins.
std::map<int, CatalogueEntry> ShippedCatalogue() {
    std::vector<CatalogueEntry> entries;
    std::string why;
    // An EXPECT, because gtest's ASSERT macros return without a value and so fit only void
    // functions. After a failed parse the map may lack tables; looking one up with [] then gives a
    // default entry, and the comparisons in the tests fail as well.
    EXPECT_TRUE(ParseCatalogue(ReadFile(std::string(MI_BUILT_TABLES_DIR) + "/catalogue.tsv"), entries, why)) << why;
    std::map<int, CatalogueEntry> byTable;
    for (const CatalogueEntry& entry : entries) byTable[entry.table] = entry;
    return byTable;
}

// The lines of a stored table in file order. Index 0 answers a roll of 1, so callers look up a
// roll as roll - 1.
std::vector<std::string> ShippedLines(int table) {
    return DecodeTableFile(ReadFile(std::string(MI_BUILT_TABLES_DIR) + "/" + StoredTableName(table)));
}

// What the tables that send an item on (23, 25, 26) say of the d20 bonus of their lines, as
// the roll's own suffixes give it; no other table says it.
const std::string BonusNote =
    "Lines 1 to 19 take a bonus by a d20: 1-2 -1, 3-10 +1, 11-14 +2, 15-17 +3, 18-19 +4, 20 +5.";
// Used in both directions: the Foundry and Markdown tests want BonusNote present for these three
// tables and absent for the rest.
bool TakesABonus(int table) { return table == 23 || table == 25 || table == 26; }

// A table 7 of three lines, one with what CSV must quote, in a folder before the rest.
std::string ShortTableSeven() {
    // The caller owns the returned folder and removes it at the end of its test.
    std::string own = NewFolder();
    // The comma and the quotes oblige a CSV writer to quote and double. Having three lines instead
    // of twenty makes the last one answer 3 to 20, a chance of 18/20 = 0.9.
    WriteTableFile(own + "/table7.dat", {"Ring, \"odd\" one", "Ring two", "Ring three"});
    return own;
}

TEST(Export, CsvReadsBackRowByRowAndEachTablesChancesAddUpToOne) {
    std::string own = ShortTableSeven();
    RunResult run = Tool({"export", "--format", "csv", own});
    ASSERT_EQ(run.status, 0) << run.err;
    CsvRows rows = ReadCsv(run.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"table", "kind", "name", "low", "high", "text", "chance"}));
    std::map<int, CatalogueEntry> catalogue = ShippedCatalogue();
    std::map<int, double> sums;
    // The low each table's next row must start with. A table not yet met has no entry, which is
    // why the check below asks count() first and expects 1.
    std::map<int, int> nextRoll;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(row.size(), 7u) << i;
        int table = std::stoi(row[0]), low = std::stoi(row[3]), high = std::stoi(row[4]);
        EXPECT_EQ(row[1], catalogue[table].kind);
        EXPECT_EQ(row[2], catalogue[table].name);
        // The rows of a table follow one another from 1 to 20.
        EXPECT_EQ(low, nextRoll.count(table) ? nextRoll[table] : 1) << table;
        // Storing one past this row's high means a gap or an overlap shows up at the table's next
        // row. A row 3 to 20 leaves 21, which the loop after this one expects of every table.
        nextRoll[table] = high + 1;
        EXPECT_DOUBLE_EQ(std::stod(row[6]), (high - low + 1) / 20.0) << table << " " << low;
        sums[table] += std::stod(row[6]);
        bool sentOn = (table == 23 || table == 25 || table == 26) && low == 20;
        if (sentOn) {
            // rfind with position 0 can match only at the start, so a result of 0 means "begins
            // with".
            EXPECT_EQ(row[5].rfind(table == 23 ? "Roll on table 24" : "Roll a d4 for table 28 to 31", 0), 0u) << row[5];
        } else if (table != 7) {
            EXPECT_EQ(row[5], ShippedLines(table).at(static_cast<std::size_t>(low - 1))) << table << " " << low;
        }
    }
    // Summing by table number makes an entry for each table that had a row, so a table left out of
    // the export lowers this count.
    EXPECT_EQ(sums.size(), 36u);
    for (const auto& [table, sum] : sums) {
        // 0.05 has no exact binary form, so twenty of them need not add up to exactly 1; hence the
        // small tolerance.
        EXPECT_NEAR(sum, 1.0, 1e-9) << table;
        EXPECT_EQ(nextRoll[table], 21) << table;
    }
    // The short table: its last line takes every roll beyond it.
    std::vector<std::vector<std::string>> seven;
    // Starting at the header is harmless here: its first cell is "table", never "7".
    for (const auto& row : rows) {
        if (row[0] == "7") seven.push_back({row[3], row[4], row[5], row[6]});
    }
    EXPECT_EQ(seven, (std::vector<std::vector<std::string>>{
                         {"1", "1", "Ring, \"odd\" one", "0.05"}, {"2", "2", "Ring two", "0.05"}, {"3", "20", "Ring three", "0.9"}}));

    RunResult rings = Tool({"export", "--format", "csv", "--kind", "ring"});
    ASSERT_EQ(rings.status, 0) << rings.err;
    std::set<std::string> tables;
    for (const auto& row : ReadCsv(rings.out)) tables.insert(row[0]);
    // The header row's first cell goes into the set with the numbers, which is why "table" is
    // expected beside 6 and 7.
    EXPECT_EQ(tables, (std::set<std::string>{"table", "6", "7"}));
    std::filesystem::remove_all(own);
}

// The fields a document may have, with the JSON type Foundry's data model gives each.
void ExpectFields(const json& document, const std::map<std::string, json::value_t>& fields, const std::string& what) {
    // This ASSERT leaves only this helper, not the test that called it. The caller therefore
    // asserts for itself the fields it goes on to index.
    ASSERT_TRUE(document.is_object()) << what;
    for (const auto& [name, value] : document.items()) {
        auto found = fields.find(name);
        // Only fields that are present are judged. One that is missing passes here, and the caller
        // has to ask for those it needs.
        ASSERT_NE(found, fields.end()) << what << " has a field Foundry does not: " << name;
        json::value_t type = value.type();
        // nlohmann tells whole numbers by sign; Foundry's number is either.
        if (type == json::value_t::number_unsigned) type = json::value_t::number_integer;
        EXPECT_EQ(type, found->second) << what << "." << name << " is " << value.type_name();
    }
}

// Two checks run side by side: the shape of each document against the two field maps, and the
// sense of its numbers, where the ranges must tile the die and each weight must equal the width of
// its range.
TEST(Export, FoundryDocumentsHaveRollTableDataAndTableResultDataFieldsAndTypes) {
    RunResult run = Tool({"export", "--format", "foundry"});
    ASSERT_EQ(run.status, 0) << run.err;
    json documents = json::parse(run.out);
    ASSERT_TRUE(documents.is_array());
    ASSERT_EQ(documents.size(), 37u);  // the table choice and the 36 tables
    const std::map<std::string, json::value_t> tableFields = {
        {"name", json::value_t::string},       {"img", json::value_t::string},
        {"description", json::value_t::string}, {"results", json::value_t::array},
        {"formula", json::value_t::string},    {"replacement", json::value_t::boolean},
        {"displayRoll", json::value_t::boolean}, {"folder", json::value_t::null},
        {"sort", json::value_t::number_integer}, {"flags", json::value_t::object},
    };
    const std::map<std::string, json::value_t> resultFields = {
        {"type", json::value_t::string},  {"text", json::value_t::string},
        {"img", json::value_t::string},   {"weight", json::value_t::number_integer},
        {"range", json::value_t::array},  {"drawn", json::value_t::boolean},
        {"flags", json::value_t::object},
    };
    std::map<int, CatalogueEntry> catalogue = ShippedCatalogue();
    std::map<std::string, int> choiceWeights;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const json& document = documents[d];
        std::string what = "document " + std::to_string(d);
        ExpectFields(document, tableFields, what);
        // Asserted, not expected, since operator[] on a const json object requires the key to
        // exist.
        for (const char* needed : {"name", "formula", "results"}) ASSERT_TRUE(document.contains(needed)) << what;
        // The first document chooses a table and has no table number. The others follow
        // AllTableNumbers, shifted by one, hence the d - 1 below.
        bool choice = d == 0;
        // The choice rolls a d100 and then, for some tables, a d3 or a d2. One die of 100 x 3 x 2
        // = 600 faces gives each of these outcomes a whole number of faces.
        int faces = choice ? 600 : 20;
        EXPECT_EQ(document["formula"], "1d" + std::to_string(faces)) << what;
        if (!choice) {
            int table = AllTableNumbers()[d - 1];
            EXPECT_EQ(document["name"], catalogue[table].name);
            EXPECT_EQ(document["results"].size(), 20u) << what;
            std::string description = document["description"];
            // Comparing two booleans catches both mistakes: the note missing where it belongs, and
            // the note on a table that takes no bonus.
            EXPECT_EQ(description.find(BonusNote) != std::string::npos, TakesABonus(table)) << description;
        }
        int next = 1;
        for (const json& result : document["results"]) {
            ExpectFields(result, resultFields, what + " result");
            EXPECT_EQ(result["type"], "text");
            EXPECT_FALSE(result["drawn"].get<bool>());
            ASSERT_EQ(result["range"].size(), 2u);
            int low = result["range"][0], high = result["range"][1];
            EXPECT_EQ(low, next) << what;
            EXPECT_LE(low, high);
            // The weight counts the faces of the range, so drawing by weight and rolling the
            // formula give the same odds. A range 3 to 20 weighs 18.
            EXPECT_EQ(result["weight"], high - low + 1);
            next = high + 1;
            // Keyed by the text, so two results with the same text would fall together and lower
            // the count of 25 checked at the end.
            if (choice) choiceWeights[result["text"]] = result["weight"];
        }
        EXPECT_EQ(next, faces + 1) << what << ": the ranges cover the roll";
    }
    // The choice as the program's ChooseTable makes it: a d100 of 1 to 20 and a d3 for
    // table 1, 61 to 75 for table 23, 76 to 100 and a d2 for table 26; none for 24.
    EXPECT_EQ(choiceWeights["Table 1: " + catalogue[1].name], 40);
    // In faces of the d600: table 1 has 20/100 x 1/3 x 600 = 40, table 23 has 15/100 x 600 = 90
    // and table 26 has 25/100 x 1/2 x 600 = 75.
    EXPECT_EQ(choiceWeights["Table 23: " + catalogue[23].name], 90);
    EXPECT_EQ(choiceWeights["Table 26: " + catalogue[26].name], 75);
    // Comes after the lookups on purpose: [] with an absent name would add it with weight 0, and
    // this count would then be off too.
    EXPECT_EQ(choiceWeights.size(), 25u);
    EXPECT_EQ(documents[1]["results"][0]["text"], ShippedLines(1)[0]);
}

// Inline pandoc AST as plain text.
std::string Stringify(const json& inlines) {
    // Markup characters that pandoc took as formatting are gone from its tree: an unescaped
    // *wishes* would come back as "wishes". Comparing this text with the original line therefore
    // shows whether the export escaped it.
    std::string text;
    for (const json& node : inlines) {
        std::string type = node["t"];
        if (type == "Str") {
            text += node["c"].get<std::string>();
        } else if (type == "Space" || type == "SoftBreak") {
            text += " ";
        } else if (type == "Code") {
            // A Code node holds its attributes first and the literal text second.
            text += node["c"][1].get<std::string>();
        } else if (node.contains("c") && node["c"].is_array()) {
            // Emph and its like hold their inlines directly, while a Span holds attributes first
            // and the inlines last. So the last member is followed if it is a list, and otherwise
            // the whole content is.
            text += Stringify(node["c"].back().is_array() ? node["c"].back() : node["c"]);
        }
    }
    return text;
}

std::string CellText(const json& cell) {
    std::string text;
    // A pandoc cell is attributes, alignment, row span, column span and then its blocks, which are
    // index 4. A cell with no blocks gives an empty string.
    for (const json& block : cell[4]) text += Stringify(block["c"]);
    return text;
}

TEST(Export, MarkdownIsOneTablePerTableAsPandocReadsIt) {
    std::string own = NewFolder();
    // Between them these lines hold emphasis, a cell separator, link brackets, a list dash, HTML,
    // an ampersand, a code span, a heading mark and a backslash. Each must come back as the same
    // characters.
    WriteTableFile(own + "/table7.dat", {"Ring of *wishes* | [cursed]", "- Ring <b> & `x`", "# Ring \\ one"});
    RunResult run = Tool({"export", "--format", "markdown", own});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string folder = NewFolder();
    WriteFile(folder + "/tables.md", run.out);
    auto environment = NoOtherTables(folder);
    environment.push_back({"LC_ALL", "C.UTF-8"});
    RunResult pandoc = RunCommand({ProgramOnPath("pandoc"), "-f", "gfm", "-t", "json", folder + "/tables.md"}, folder, "", environment);
    ASSERT_EQ(pandoc.status, 0) << pandoc.err;
    json document = json::parse(pandoc.out);
    std::vector<std::string> headings;
    std::vector<json> tables;
    for (const json& block : document["blocks"]) {
        // A Header holds its level, attributes and inlines. Only level 2 counts, so a heading of
        // another level does not upset the pairing of headings[t] with tables[t].
        if (block["t"] == "Header" && block["c"][0] == 2) headings.push_back(Stringify(block["c"][2]));
        if (block["t"] == "Table") tables.push_back(block);
    }
    // The table choice, then each of the 36.
    ASSERT_EQ(tables.size(), 37u);
    ASSERT_EQ(headings.size(), 37u);
    std::map<int, CatalogueEntry> catalogue = ShippedCatalogue();
    for (std::size_t t = 1; t < tables.size(); ++t) {
        int table = AllTableNumbers()[t - 1];
        EXPECT_EQ(headings[t], "Table " + std::to_string(table) + ": " + catalogue[table].name);
        // The colon after the number matters: "## Table 2: " cannot match the heading of table 23.
        std::string heading = "## Table " + std::to_string(table) + ": ";
        std::size_t at = run.out.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        // The words between the heading and the table's own header row, taken from the raw output
        // and not from pandoc's tree, so the note has to stand there as it is written.
        std::string introduction = run.out.substr(at, run.out.find("| d20 |", at) - at);
        EXPECT_EQ(introduction.find(BonusNote) != std::string::npos, TakesABonus(table)) << introduction;
        // In pandoc's tree index 4 of a table is its list of bodies, and index 3 of a body is its
        // rows. A row is attributes and then cells, so row[1][1] is the second cell.
        const json& body = tables[t]["c"][4][0][3];
        std::vector<std::string> items;
        for (const json& row : body) {
            ASSERT_EQ(row[1].size(), 3u);
            items.push_back(CellText(row[1][1]));
            if (table != 7) {
                EXPECT_EQ(CellText(row[1][2]), "1/20 (5.000 %)");
            }
        }
        if (table == 7) {
            EXPECT_EQ(items, (std::vector<std::string>{"Ring of *wishes* | [cursed]", "- Ring <b> & `x`", "# Ring \\ one"}));
            EXPECT_EQ(CellText(body[2][1][0]), "3-20");
            continue;
        }
        std::vector<std::string> lines = ShippedLines(table);
        if (table == 23 || table == 25 || table == 26) {
            EXPECT_EQ(items.back().rfind("Roll ", 0), 0u);
            items.pop_back();
            lines.pop_back();
        }
        EXPECT_EQ(items, lines) << table;
    }
    // The choice: every item table the d100 reaches, its chances adding up to 1.
    const json& choice = tables[0]["c"][4][0][3];
    EXPECT_EQ(choice.size(), 25u);
    double sum = 0;
    for (const json& row : choice) {
        std::string chance = CellText(row[1][5]);
        std::size_t slash = chance.find('/');
        // The chance is read as a fraction, not as a rounded percentage, so the sum can be held to
        // 1e-12. stod stops at the first character that is no part of a number, so text after the
        // denominator does no harm.
        sum += std::stod(chance.substr(0, slash)) / std::stod(chance.substr(slash + 1));
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(folder);
}

TEST(List, EachTableWithItsKindNameLinesChanceAndFolder) {
    std::string own = ShortTableSeven();
    RunResult run = Tool({"list", own});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 38u);  // a heading, the 36 tables, the catalogue
    std::map<int, CatalogueEntry> catalogue = ShippedCatalogue();
    std::vector<int> numbers = AllTableNumbers();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        int table = numbers[i];
        const std::string& line = lines[i + 1];
        std::string folder = table == 7 ? own : MI_BUILT_TABLES_DIR;
        std::string count = table == 7 ? "3" : "20";
        std::string chance = table <= 3 ? "6.667  1/15" : table == 7 ? "2.500  1/40" : table == 24 ? "0.7500  3/400" : "";
        // The number is right-aligned in five columns: four spaces before one digit, three before
        // two.
        EXPECT_EQ(line.rfind((table < 10 ? "    " : "   ") + std::to_string(table) + "  " + StoredTableName(table), 0), 0u) << line;
        EXPECT_NE(line.find("  " + catalogue[table].kind + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" " + count + "  "), std::string::npos) << line;
        if (!chance.empty()) {
            EXPECT_NE(line.find(chance), std::string::npos) << line;
        }
        if (table >= 32) {
            EXPECT_NE(line.find("-  -"), std::string::npos) << line;
        }
        // The 4 counts the two spaces and the two brackets around the folder, so the comparison
        // covers exactly the end of the line.
        EXPECT_EQ(line.substr(line.size() - catalogue[table].name.size() - folder.size() - 4),
                  catalogue[table].name + "  (" + folder + ")")
            << line;
    }
    EXPECT_EQ(lines.back(), "catalogue: " + std::string(MI_BUILT_TABLES_DIR) + "/catalogue.tsv");

    // A catalogue that cannot be read is a failure, said, not a list without kinds.
    WriteFile(own + "/catalogue.tsv", "no tab on this line\n");
    RunResult broken = Tool({"list", own});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find(own + "/catalogue.tsv"), std::string::npos) << broken.err;
    // Taken away so that the next failure can come only from the table.
    std::filesystem::remove(own + "/catalogue.tsv");

    // A table larger than any the program can use is named, and nothing half listed.
    WriteFile(own + "/table7.dat", std::string(LargestReadableTable + 1, 'x'));
    RunResult oversized = Tool({"list", own});
    EXPECT_EQ(oversized.status, 1);
    EXPECT_EQ(oversized.out, "");
    EXPECT_NE(oversized.err.find(own + "/table7.dat is larger than any table the program can use"), std::string::npos)
        << oversized.err;

    std::filesystem::remove(own + "/table7.dat");
    // By a copy with no tables beside it, which would stand in for the missing one.
    RunResult missing = Tool({"list", own}, own, MI_LONE_TABLE_TOOL);
    // Unlike the two failures above, missing tables still give a listing: each gap is shown on
    // standard output and the status alone tells of the failure.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("(not in the catalogue)  (not found)"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("catalogue: none found"), std::string::npos);
    std::filesystem::remove_all(own);
}

}  // namespace
