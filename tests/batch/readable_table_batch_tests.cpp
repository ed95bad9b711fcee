// An accented item through every way a table can be kept and every batch output: a table
// kept as readable text beside its table file, and one the tool encoded from UTF-8, give
// the same "é" in the text and the JSON output, and decode gives the readable file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/run_program.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Line k of table n in the readable form: what the fixtures hold, with an accent.
std::string AccentedLine(int tableNumber, int lineNumber) {
    return FixtureLine(tableNumber, lineNumber) + " épée";
}

std::string ReadableTable(int tableNumber) {
    std::string text;
    for (int k = 1; k <= 20; ++k) text += AccentedLine(tableNumber, k) + "\n";
    return text;
}

std::string TxtName(int tableNumber) { return fs::path(TableName(tableNumber)).replace_extension(".txt").string(); }

RunResult RunHermetic(const std::vector<std::string>& command, const std::string& empty) {
    std::vector<std::pair<std::string, std::string>> environment = NoOtherTables(empty);
    environment.emplace_back("LC_ALL", "C.UTF-8");
    environment.emplace_back("TERM", "dumb");
    return RunCommand(command, "", "", environment);
}

TEST(ReadableTables, AnAccentRoundTripsThroughEncodeTheProgramAndDecode) {
    std::string root = NewFolder();
    std::string empty = root + "/empty", beside = root + "/beside", encoded = root + "/encoded";
    for (const std::string& folder : {empty, beside, encoded}) fs::create_directory(folder);
    // Beside: the fixture table files, each with an accented readable form that must win.
    WriteFixtureTables(beside);
    for (int n : FixtureTableNumbers()) {
        WriteFile(beside + "/" + TxtName(n), ReadableTable(n));
        WriteFile(encoded + "/" + TxtName(n) + ".in", ReadableTable(n));
        RunResult encode = RunHermetic({MI_TABLES_TOOL, "encode", "-o", encoded + "/" + TableName(n),
                                encoded + "/" + TxtName(n) + ".in"},
                               empty);
        ASSERT_EQ(encode.status, 0) << encode.err;
    }

    for (const std::string& tables : {beside, encoded}) {
        SCOPED_TRACE(tables);
        RunResult text = RunHermetic({MAGICITEMS_BINARY, "--tables", tables, "--seed", "7:00:00.00", "items", "60"}, empty);
        RunResult json = RunHermetic({MAGICITEMS_BINARY, "--tables", tables, "--seed", "7:00:00.00", "--format", "json",
                              "items", "60"},
                             empty);
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(json.status, 0) << json.err;
        std::vector<std::string> items = Lines(text.out);
        std::vector<nlohmann::json> records = JsonLines(json.out);
        ASSERT_EQ(items.size(), 60u);
        ASSERT_EQ(records.size(), 60u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_NE(items[i].find(" épée"), std::string::npos) << items[i];
            EXPECT_EQ(records[i]["text"].get<std::string>(), items[i]);
        }
    }

    for (int n : FixtureTableNumbers()) {
        RunResult decode = RunHermetic({MI_TABLES_TOOL, "decode", encoded + "/" + TableName(n)}, empty);
        EXPECT_EQ(decode.status, 0) << decode.err;
        EXPECT_EQ(decode.out, ReadableTable(n)) << TableName(n);
    }
    RemoveFolder(root);
}

}  // namespace
