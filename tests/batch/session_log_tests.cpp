// The session log's records as the rolls give them: where each roll went, a log that
// ends in the middle of a line, and the order of a record and its output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "flow/program.h"
#include "core/seed.h"
#include "cli/session_log.h"
#include "items/roll_watch.h"
#include "platform/key_codes.h"
#include "tests/batch/run_program.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;

struct LoggedSession {
    int status;
    std::string log;
    std::string savedFile;  // what the run saved to `savedName`, if anything
};

// Runs the full-screen program on the fake platform with --log and the given keys, in a
// folder of its own with only the built tables to be found.
LoggedSession RunLoggedSession(const std::vector<int>& keys, const char* savedName) {
    std::string empty = NewFolder();
    EnvironmentScope environment;
    for (const auto& [name, value] : NoOtherTables(empty)) environment.Set(name.c_str(), value);
    environment.Set("MAGICITEMS_TABLES", MI_BUILT_TABLES_DIR);
    environment.Set("TERM", "xterm");
    environment.Set("LC_ALL", "C.UTF-8");
    std::filesystem::path folder = EnterTempFolder("mi-log");

    InstallFakePlatform();
    SessionSeed.given = false;
    LogFileName = (folder / "s.jsonl").string();
    LoggedSession session{-1, "", ""};
    if (StartSessionLog()) {
        PressKeys(keys);
        session.status = StatusOf([] { RunProgram(); });
    }
    RollWatch.sessionStart = nullptr;
    RollWatch.itemCount = nullptr;
    RollWatch.item = nullptr;
    RollWatch.weapon = nullptr;
    LogFileName.clear();
    session.log = ReadFile(folder / "s.jsonl");
    if (std::filesystem::exists(folder / savedName)) session.savedFile = ReadFile(folder / savedName);
    LeaveTempFolder();
    RemoveFolder(empty);
    return session;
}

// One item saved to the file x, then a count roll, which the screen shows whatever the
// item run before it chose.
TEST(SessionLog, EachRecordSaysWhereItsOwnRollWent) {
    LoggedSession run = RunLoggedSession(
        Script({KeyDown, KeyEnter, "1", KeyEnter, KeyDown, KeyEnter, "x", KeyEnter, 'z',  // entry 2
                KeyUp, KeyEnter, KeyEnter, 'q',                                            // entry 1
                KeyUp, KeyEnter}),                                                         // Quit
        "x.eld");

    ASSERT_EQ(run.status, 0);
    std::vector<json> records = JsonLines(run.log);
    ASSERT_EQ(records.size(), 3u) << run.log;
    EXPECT_EQ(records[1]["type"], "item");
    EXPECT_EQ(records[1]["to"], "file");
    EXPECT_EQ(records[1]["file_name"], "x.eld");
    EXPECT_EQ(records[2]["type"], "count");
    EXPECT_EQ(records[2]["to"], "screen");
    EXPECT_FALSE(records[2].contains("file_name")) << records[2];
}

// Main menu entry 3, sheets saved to the file w: every sheet the run makes is a record of
// its own, numbered as the sheet is and naming the weapon the file holds.
TEST(SessionLog, AFullScreenWeaponRunLogsEachSheet) {
    LoggedSession run = RunLoggedSession(
        Script({KeyDown, KeyDown, KeyEnter, "2", KeyEnter, KeyDown, KeyEnter, "w", KeyEnter, 'z',  // entry 3
                KeyDown, KeyEnter}),                                                                // Quit
        "w.eld");

    ASSERT_EQ(run.status, 0);
    std::vector<json> records = JsonLines(run.log);
    ASSERT_EQ(records.size(), 3u) << run.log;
    EXPECT_EQ(records[0]["type"], "session");
    for (int n = 1; n <= 2; ++n) {
        const json& record = records[static_cast<std::size_t>(n)];
        EXPECT_EQ(record["type"], "weapon") << record;
        EXPECT_EQ(record["number"], n) << record;
        EXPECT_EQ(record["to"], "file") << record;
        EXPECT_EQ(record["file_name"], "w.eld") << record;
        std::string heading = "Weapon # " + std::to_string(n) + ": " + record["text"].get<std::string>();
        EXPECT_NE(run.savedFile.find(heading), std::string::npos) << heading << "\n" << run.savedFile;
    }
}

TEST(SessionLog, ALogWhoseLastLineHasNoEndGetsTheNextRecordOnALineOfItsOwn) {
    std::string folder = NewFolder();
    std::string log = folder + "/run.jsonl";
    struct Case {
        const char* what;
        std::string before;
    };
    const Case cases[] = {
        {"cut short", "{\"type\":\"item\",\"number\":1"},
        {"whole", "{\"type\":\"session\"}\n"},
        {"empty", ""},
    };
    // A log the run makes is a plain file anyone may read, as the shell makes its files.
    mode_t before = umask(022);
    RunResult made = RunProgram({"--log", log, "--seed", "5", "items", "2"});
    umask(before);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(std::filesystem::status(log).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    for (const Case& c : cases) {
        WriteFile(log, c.before);
        RunResult run = RunProgram({"--log", log, "--seed", "5", "items", "2"});
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        std::string after = ReadFile(log);
        ASSERT_EQ(after.rfind(c.before, 0), 0u) << c.what;
        std::string added = after.substr(c.before.size());
        if (!c.before.empty() && c.before.back() != '\n') {
            ASSERT_EQ(added.rfind("\n", 0), 0u) << c.what << ": " << after;
            added = added.substr(1);
        }
        std::vector<json> records = JsonLines(added);
        ASSERT_EQ(records.size(), 3u) << c.what << ": " << after;
        EXPECT_EQ(records[0]["type"], "session") << c.what;
    }
    RemoveFolder(folder);
}

// Standard output that is not a terminal goes out in pieces of 64 KiB; on a full disk the
// first piece fails with the item that filled it. That item was on its way out, so the
// log must hold it, and no item after it.
TEST(SessionLog, ARecordIsWrittenBeforeItsItemReachesStandardOutput) {
    std::string folder = NewFolder();
    std::string log = folder + "/run.jsonl";
    RunResult text = RunProgram({"--seed", "5", "items", "5000"});
    ASSERT_EQ(text.status, 0);
    std::size_t bytes = 0;
    int filling = 0;
    for (const std::string& line : Lines(text.out)) {
        bytes += line.size() + 1;
        ++filling;
        if (bytes >= 64 * 1024) break;
    }
    ASSERT_GE(bytes, 64u * 1024) << "too few items to fill a piece";

    RunResult full = RunCommand({MAGICITEMS_BINARY, "--tables", MI_BUILT_TABLES_DIR, "--log", log, "--seed", "5",
                                 "items", "5000"},
                                "", "/dev/full", NoOtherTables(folder));
    EXPECT_EQ(full.status, 1) << full.err;
    std::vector<json> records = JsonLines(ReadFile(log));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back()["number"], filling);
    RemoveFolder(folder);
}

}  // namespace
