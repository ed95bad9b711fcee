// The JSON Lines output must escape each character JSON cannot hold as it stands, on its
// own: a line with only a quotation mark, only a backslash, a path with only a control
// character. A case that mixes them lets one missing escape hide behind another.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/batch/run_program.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;

TEST(BatchJson, EachCharacterThatNeedsAnEscapeIsEscapedOnItsOwn) {
    struct Case {
        const char* what;
        std::string line;       // every line of every table
        std::string subfolder;  // where the tables are, inside a new folder
    };
    const Case cases[] = {
        {"a quotation mark", "Wand of \"light\"", "tables"},
        {"a backslash", "Rod of rule \\ and ruin", "tables"},
        {"a tab in the path", "Bag of holding", "odd\tfolder"},
        {"a line feed in the path", "Bag of holding", "odd\nfolder"},
        {"a control character below the tab in the path", "Bag of holding", "odd\x01" "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string tables = NewFolder() + "/" + c.subfolder;
        std::filesystem::create_directory(tables);
        for (int number : FixtureTableNumbers()) {
            WriteTableFile(tables + "/" + TableName(number), std::vector<std::string>(20, c.line));
        }
        RunResult run = RunProgram({"--format", "json", "--seed", "5", "items", "4"}, tables);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 4u);
        for (const std::string& line : lines) {
            json record = json::parse(line, nullptr, false);
            ASSERT_FALSE(record.is_discarded()) << line;
            EXPECT_EQ(record["text"].get<std::string>().substr(0, c.line.size()), c.line);
            EXPECT_EQ(record["path"], tables + "/" + record["file"].get<std::string>());
        }
    }
}

}  // namespace
