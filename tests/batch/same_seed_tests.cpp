// The full-screen program on a pseudo-terminal with --seed gives the items a batch run
// gives for the same seed, on screen and in an item list file; its session log holds
// every item shown, also after a Ctrl-C stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "magicitems_session.h"
#include "tests/batch/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;

constexpr int Wait = 10000;  // a safety limit, not a measured time
const std::string Seed = "12:34:56.78";

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool StartSeeded(TerminalSession& s, const std::string& folder, const std::string& log) {
    return s.Start({MAGICITEMS_BINARY, "--seed", Seed, "--tables", MI_BUILT_TABLES_DIR, "--log", log},
                   folder, {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}) &&
           WaitForMenu(s, Wait);
}

TEST(SameSeed, TenItemsToAFileAreTheTenOfTheBatchCommand) {
    std::string folder = NewFolder();
    std::string log = folder + "/session.jsonl";
    TerminalSession s;
    ASSERT_TRUE(StartSeeded(s, folder, log)) << s.LastError() << s.ScreenDump();
    ASSERT_TRUE(StartItemRun(s, "10", 2, Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(26, 15, "FileName : [        ]", Wait)) << s.ScreenDump();
    s.Send("SEEDED\r");
    // Back at the main menu with entry 2 highlighted.
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait)) << s.ScreenDump();

    RunResult batch = RunProgram({"items", "10", "--seed", Seed});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::vector<std::string> expected = Lines(batch.out);
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(Lines(ReadFile(folder + "/SEEDED.eld"), "\r\n"), expected);

    std::vector<json> records = JsonLines(ReadFile(log));
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[0]["type"], "session");
    EXPECT_EQ(records[0]["seed"], (56u * 256 + 78) << 16 | (12u * 256 + 34));
    EXPECT_EQ(records[0]["mode"], "full screen");
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(records[i + 1]["text"], expected[i]);
        EXPECT_EQ(records[i + 1]["number"], i + 1);
        EXPECT_EQ(records[i + 1]["to"], "file");
        EXPECT_EQ(records[i + 1]["file_name"], "SEEDED.eld");
    }
    s.Send(TypedCtrlC);
    EXPECT_EQ(s.WaitExit(Wait).status, 255);
    std::filesystem::remove_all(folder);
}

TEST(SameSeed, ItemsOnScreenAreTheBatchItemsAndTheLogKeepsThemAfterCtrlC) {
    std::string folder = NewFolder();
    std::string log = folder + "/session.jsonl";
    // A log goes on from where it was: never cut short.
    {
        std::ofstream earlier(log);
        earlier << "{\"type\":\"earlier\"}\n";
    }
    RunResult batch = RunProgram({"items", "3", "--seed", Seed});
    std::vector<std::string> expected = Lines(batch.out);
    ASSERT_EQ(expected.size(), 3u);

    TerminalSession s;
    ASSERT_TRUE(StartSeeded(s, folder, log)) << s.LastError() << s.ScreenDump();
    ASSERT_TRUE(StartItemRun(s, "5", 1, Wait)) << s.ScreenDump();
    std::vector<std::string> shown;
    for (int item = 1; item <= 3; ++item) {
        ASSERT_TRUE(s.WaitForText(18, 15, "Item # " + std::to_string(item) + ": ", Wait)) << s.ScreenDump();
        // The continue mark of the item before is still there while this one is typed:
        // wait for the whole text, then read what the row holds.
        s.WaitForText(29, 15, expected[static_cast<std::size_t>(item - 1)], Wait);
        ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", Wait)) << s.ScreenDump();
        shown.push_back(TrimRight(s.TextAt(29, 15, 52)));
        if (item < 3) s.Send("x");
    }
    EXPECT_EQ(shown, expected);
    s.Send(TypedCtrlC);
    ExitStatus end = s.WaitExit(Wait);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 255);

    std::vector<json> records = JsonLines(ReadFile(log));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]["type"], "earlier");
    EXPECT_EQ(records[1]["type"], "session");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i + 2]["type"], "item");
        EXPECT_EQ(records[i + 2]["text"], shown[i]);
        EXPECT_EQ(records[i + 2]["to"], "screen");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
