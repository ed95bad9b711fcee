// The batch commands through the real program: JSON against the trace, weapons, count and
// hoard, and the ways an output can end (a closed pipe, a full disk, a missing table).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/batch/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using nlohmann::json;

// The "dN R" draws of a trace line, in order.
std::vector<std::pair<int, int>> TraceDraws(const std::string& trace) {
    std::vector<std::pair<int, int>> draws;
    static const std::regex draw(R"(\bd(\d+) (\d+)(?:, (\d+))?)");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), draw); it != std::sregex_iterator(); ++it) {
        int die = std::stoi((*it)[1]);
        draws.emplace_back(die, std::stoi((*it)[2]));
        if ((*it)[3].matched) draws.emplace_back(die, std::stoi((*it)[3]));
    }
    return draws;
}

TEST(BatchItems, JsonLinesAgreeWithTheTraceFieldByField) {
    const std::string seed = "12:34:56.78";
    const int count = 400;
    RunResult text = RunProgram({"items", std::to_string(count), "--seed", seed, "--trace"});
    RunResult jsonRun = RunProgram({"--format", "json", "--seed", seed, "items", std::to_string(count)});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
    std::vector<std::string> lines = Lines(text.out);
    std::vector<json> records = JsonLines(jsonRun.out);
    ASSERT_EQ(lines.size(), 2u * count);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(count));

    int sentOn = 0, suffixed = 0;
    static const std::regex shape(
        R"(^  d100 \d+(, d[23] \d+)? -> table (\d+); suffixes d20 \d+, \d+ -> ([-+]\d), ([-+]\d); d20 \d+(, d4 \d)?( -> (\S+); d20 \d+)?$)");
    for (int i = 0; i < count; ++i) {
        const json& record = records[static_cast<std::size_t>(i)];
        const std::string& item = lines[2 * static_cast<std::size_t>(i)];
        const std::string& trace = lines[2 * static_cast<std::size_t>(i) + 1];
        SCOPED_TRACE(trace);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(trace, parts, shape));

        EXPECT_EQ(record["type"], "item");
        EXPECT_EQ(record["number"], i + 1);
        EXPECT_EQ(record["text"], item);
        std::vector<std::pair<int, int>> draws = TraceDraws(trace);
        ASSERT_EQ(record["draws"].size(), draws.size());
        for (std::size_t d = 0; d < draws.size(); ++d) {
            EXPECT_EQ(record["draws"][d]["die"], draws[d].first);
            EXPECT_EQ(record["draws"][d]["roll"], draws[d].second);
        }
        EXPECT_EQ(record["d100"], draws.front().second);
        EXPECT_EQ(record["chosen_table"], std::stoi(parts[2]));
        EXPECT_EQ(record["line"], draws.back().second);

        bool wasSentOn = parts[6].matched;
        if (wasSentOn) {
            ++sentOn;
            EXPECT_EQ(record["sent_on_from"], record["chosen_table"]);
            EXPECT_EQ(record["file"], parts[7].str());
            EXPECT_EQ(record["table"], record["chosen_table"] == 23 ? 24 : std::stoi(record["file"].get<std::string>().substr(5)));
            EXPECT_EQ(record["suffix"], "");
        } else {
            EXPECT_TRUE(record["sent_on_from"].is_null());
            EXPECT_EQ(record["table"], record["chosen_table"]);
            int table = record["table"];
            // The suffix the trace names, with its space; built by appending, since " " + a
            // string sets off GCC 12's false -Wrestrict.
            std::string expected;
            if (table == 23 || table == 25 || table == 26) {
                expected = " ";
                expected += table == 23 ? parts[3].str() : parts[4].str();
            }
            EXPECT_EQ(record["suffix"], expected);
            if (!expected.empty()) {
                ++suffixed;
                EXPECT_TRUE(item.size() > 3 && item.substr(item.size() - 3) == expected) << item;
            }
        }
        // The file the line was read from, found along the search path.
        std::filesystem::path path = record["path"].get<std::string>();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(path.filename().string(), record["file"].get<std::string>());
    }
    // The seed's 400 items reach both redirections and the suffixes.
    EXPECT_GT(sentOn, 0);
    EXPECT_GT(suffixed, 0);
}

TEST(BatchWeapons, SheetsAsTextAndEveryPartAsItsOwnField) {
    RunResult text = RunProgram({"weapons", "6", "--seed", "99"});
    RunResult jsonRun = RunProgram({"weapons", "6", "--seed", "99", "--format", "json"});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
    std::vector<json> records = JsonLines(jsonRun.out);
    ASSERT_EQ(records.size(), 6u);
    std::string sheets;
    for (const json& record : records) {
        if (!sheets.empty()) sheets += "\n";
        for (const json& line : record["sheet"]) sheets += line.get<std::string>() + "\n";
        EXPECT_EQ(record["type"], "weapon");
        EXPECT_EQ(record["text"], record["item"]["text"]);
        EXPECT_EQ(record["sheet"][0], "Weapon # " + std::to_string(record["number"].get<int>()) + ": " +
                                          record["text"].get<std::string>());
        EXPECT_EQ(record["personality"], record["intelligence"].get<int>() + record["ego"].get<int>());
        int intelligence = record["intelligence"];
        EXPECT_EQ(record["abilities"].size(), intelligence == 12 ? 1u : intelligence <= 14 ? 2u : 3u);
        EXPECT_EQ(record["power"].is_null(), intelligence < 16);
        EXPECT_EQ(record["communication"], intelligence >= 14 ? "speech" : "empathy");
        // The languages are those the sheet lists, Common among them; none where the
        // sheet has no line of languages.
        std::string listed;
        for (const json& line : record["sheet"]) {
            std::string shown = line.get<std::string>();
            if (shown.rfind("Languages: ", 0) == 0) listed = shown.substr(11);
        }
        std::string joined;
        std::size_t count = record["languages"].size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) joined += i + 1 == count ? " and " : ", ";
            joined += record["languages"][i].get<std::string>();
        }
        EXPECT_EQ(joined, listed) << record["sheet"];
        if (intelligence >= 14) {
            ASSERT_GE(count, 1u) << record["sheet"];
            EXPECT_EQ(record["languages"][0], "Common");
        }
        // The weapon's own roll comes first among its draws: a d2 for table 25 or 26.
        EXPECT_EQ(record["draws"][0]["die"], 2);
        EXPECT_EQ(record["item"]["chosen_table"], 24 + record["draws"][0]["roll"].get<int>());
    }
    EXPECT_EQ(text.out, sheets);
}

TEST(BatchCount, CountAndHoardFollowTheirPercentileRolls) {
    for (int level : {1, 7, 20}) {
        SCOPED_TRACE(level);
        std::string seed = std::to_string(1000 + level);
        RunResult count = RunProgram({"count", std::to_string(level), "--seed", seed, "--format", "json"});
        RunResult hoard = RunProgram({"hoard", std::to_string(level), "--seed", seed, "--format", "json"});
        RunResult hoardText = RunProgram({"hoard", std::to_string(level), "--seed", seed});
        ASSERT_EQ(count.status, 0) << count.err;
        json rolled = json::parse(count.out);
        ASSERT_EQ(rolled["d100s"].size(), static_cast<std::size_t>(level));
        int successes = 0;
        for (int i = 0; i < level; ++i) successes += rolled["d100s"][static_cast<std::size_t>(i)].get<int>() <= 10 * (i + 1);
        EXPECT_EQ(rolled["count"], successes);

        std::vector<json> records = JsonLines(hoard.out);
        ASSERT_EQ(records.size(), 1u + static_cast<std::size_t>(successes));
        EXPECT_EQ(records[0], rolled);
        std::vector<std::string> lines = Lines(hoardText.out);
        ASSERT_EQ(lines.size(), records.size());
        EXPECT_EQ(lines[0], std::to_string(successes));
        for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(lines[i], records[i]["text"]);
    }
}

TEST(BatchCommandLine, MistakesAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"items", "1000001"}, "items N '1000001': it is a number from 0 to 1000000"},
        {{"items", "x"}, "items N 'x'"},
        {{"count"}, "count needs a LEVEL"},
        {{"count", "21"}, "count LEVEL '21'"},
        {{"hoard", "0"}, "hoard LEVEL '0'"},
        {{"items", "1", "2"}, "unexpected argument '2'"},
        {{"loot"}, "unknown command 'loot'"},
        {{"--format", "xml", "items"}, "--format 'xml'"},
        {{"--trace", "--format", "json", "items"}, "--trace is for the text format"},
        {{"--format", "json"}, "--format is for the commands"},
    };
    for (const Case& c : cases) {
        RunResult run = RunProgram(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(BatchOutput, AClosedPipeEndsQuietlyAndAFullDiskIsAnError) {
    // The reader goes after three lines; the program ends without a word.
    RunResult piped = RunCommand(
        {"/bin/bash", "-c",
         std::string("'") + MAGICITEMS_BINARY + "' --tables '" + MI_BUILT_TABLES_DIR +
             "' items 1000000 | head -3; echo \"status ${PIPESTATUS[0]}\" >&2"});
    EXPECT_EQ(Lines(piped.out).size(), 3u);
    EXPECT_EQ(piped.err, "status 141\n");

    RunResult full = RunCommand({MAGICITEMS_BINARY, "--tables", MI_BUILT_TABLES_DIR, "items", "5"}, "",
                                "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "magicitems: cannot write the output: No space left on device\n");
}

// A batch run cut short by its file: what it writes, and what the same run writes in full.
struct CutShortCase {
    std::vector<std::string> arguments;
    bool logged;  // with --log, which fills up first: each record is longer than its item
};

const CutShortCase CutShortCases[] = {
    {{"--seed", "99", "items", "3000"}, false},
    {{"--seed", "99", "--format", "json", "items", "3000"}, false},
    {{"--seed", "99", "weapons", "300"}, false},
    {{"--seed", "99", "items", "3000"}, true},
};

// `wrapper` runs the program as "$0" "$@" in `folder`, its output going to out.txt there.
// The cut output must be the start of the full one, ending where a line does; so must the
// log, record for record.
void ExpectCutToWholeLines(const std::string& wrapper, int status, const std::string& err) {
    for (const CutShortCase& c : CutShortCases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown + (c.logged ? "with a log" : ""));
        std::string folder = NewFolder();
        std::vector<std::string> arguments = c.arguments;
        if (c.logged) arguments.insert(arguments.begin(), {"--log", "log.jsonl"});
        std::vector<std::string> command = {"/bin/bash", "-c", wrapper, MAGICITEMS_BINARY,
                                            "--tables", MI_BUILT_TABLES_DIR};
        command.insert(command.end(), arguments.begin(), arguments.end());
        RunResult cut = RunCommand(command, folder, "", NoOtherTables(folder));
        RunResult whole = RunProgram(c.arguments);
        std::string out = ReadFile(folder + "/out.txt");
        std::string log = ReadFile(folder + "/log.jsonl");
        std::filesystem::remove_all(folder);

        // Root in a container may still be kept from mounting; the file-size limit goes
        // through the same cutting back.
        if (cut.status == 97) GTEST_SKIP() << "the wrapper could not set up: " << cut.err;
        EXPECT_EQ(cut.status, status);
        EXPECT_EQ(cut.err, err);
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_FALSE(out.empty());
        EXPECT_LT(out.size(), whole.out.size());
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(whole.out.compare(0, out.size(), out), 0) << "not the start of the full output";
        if (c.logged) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), '\n');
            std::vector<json> records = JsonLines(log);
            // The session record, then one for each item out, but perhaps the last: the
            // log that fills up first stops the run after that item was made.
            EXPECT_GE(records.size(), Lines(out).size());
        }
    }
}

// Under "ulimit -f" a write past the limit fails with EFBIG instead of ending the program
// in the middle of a line: run-time error 101, as for the full screen's item list file.
TEST(BatchOutput, PastTheFileSizeLimitTheOutputAndTheLogEndInWholeLines) {
    ExpectCutToWholeLines("ulimit -f 16 || exit 97; exec \"$0\" \"$@\" > out.txt", 101,
                          "magicitems: Runtime error 101: disk write error\n");
}

// A full disk: a 64 KB file system of the test's own, in a mount name space of its own so
// that nothing is left mounted, which needs root.
TEST(BatchOutput, OnAFullDiskTheOutputEndsInWholeLines) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    ExpectCutToWholeLines(
        "mkdir disk && unshare -m true || exit 97; "
        "unshare -m /bin/bash -c 'mount -t tmpfs -o size=64k tmpfs disk || exit 97; "
        "\"$0\" \"$@\" > disk/out.txt; status=$?; cp disk/out.txt .; exit $status' \"$0\" \"$@\"",
        1, "magicitems: cannot write the output: No space left on device\n");
}

TEST(BatchOutput, AMissingTableStopsWithItsNameAndEveryLineBeforeItWhole) {
    std::string tables = NewFolder();
    std::string elsewhere = NewFolder();
    CopyTableFiles(MI_BUILT_TABLES_DIR, tables);
    // The catalogue too, which names each record's kind and table as the full set does.
    std::filesystem::copy_file(std::string(MI_BUILT_TABLES_DIR) + "/catalogue.tsv", tables + "/catalogue.tsv");
    std::filesystem::remove(tables + "/table7.dat");
    // Which item first needs table 7, from the full set and the same seed.
    RunResult all = RunProgram({"items", "500", "--seed", "4242", "--format", "json"});
    std::vector<json> records = JsonLines(all.out);
    std::size_t first = 0;
    while (first < records.size() && records[first]["table"] != 7) ++first;
    ASSERT_LT(first, records.size());
    ASSERT_GT(first, 0u);

    for (const char* format : {"text", "json"}) {
        // A copy with no tables beside it, which would stand in for the missing one.
        RunResult run = RunCommand({MI_LONE_MAGICITEMS, "--tables", tables, "--format", format, "items",
                                    "500", "--seed", "4242"},
                                   elsewhere, "", NoOtherTables(elsewhere));
        EXPECT_EQ(run.status, 2) << format;
        EXPECT_EQ(run.err, "magicitems: table7.dat: Runtime error 002: file not found\n");
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.back(), '\n');
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), first) << format;
        for (std::size_t i = 0; i < first; ++i) {
            if (std::string(format) == "json") {
                // The same roll, read from the other folder.
                json line = json::parse(lines[i]);
                EXPECT_EQ(line["path"], tables + "/" + line["file"].get<std::string>());
                line.erase("path");
                json expected = records[i];
                expected.erase("path");
                EXPECT_EQ(line, expected);
            } else {
                EXPECT_EQ(lines[i], records[i]["text"]);
            }
        }
    }
}

}  // namespace

namespace {

TEST(BatchLog, ABatchRunLogsWhatItPrintsAndABadLogIsRefused) {
    std::string folder = NewFolder();
    std::string log = folder + "/run.jsonl";
    RunResult run = RunProgram({"--log", log, "--seed", "77", "--format", "json", "hoard", "9"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<json> printed = JsonLines(run.out);
    std::vector<json> logged = JsonLines(ReadFile(log));
    ASSERT_EQ(logged.size(), printed.size() + 1);
    EXPECT_EQ(logged[0]["type"], "session");
    EXPECT_EQ(logged[0]["seed"], 77);
    EXPECT_EQ(logged[0]["seed_given"], true);
    EXPECT_EQ(logged[0]["mode"], "batch");
    EXPECT_TRUE(std::regex_match(logged[0]["date"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << logged[0]["date"];
    for (std::size_t i = 0; i < printed.size(); ++i) {
        json entry = logged[i + 1];
        EXPECT_EQ(entry["to"], "standard output");
        entry.erase("to");
        EXPECT_EQ(entry, printed[i]);
    }

    RunResult refused = RunProgram({"--log", folder + "/no/such/folder/run.jsonl", "items"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("magicitems: cannot open the log " + folder + "/no/such/folder/run.jsonl: "),
              std::string::npos)
        << refused.err;
}

}  // namespace
