/*
 * Makes the golden outputs afresh and tells how one of them differs from its recorded bytes.
 * GoldenGroups, GoldenFiles and MakeGoldenGroup walk the same seed table, so a new seed reaches
 * the group names, the file list and the making at once; the odds and screen file names are
 * written out twice, in GoldenFiles and in the functions that make them, and must stay equal.
 * Batch and odds outputs come from child processes, while the screen sessions run inside this
 * process on global state, one after another. A failure travels up as an empty result with its
 * reason in `why`.
 */
#include "tests/golden/golden_corpus.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "flow/program.h"
#include "core/seed.h"
#include "platform/key_codes.h"
#include "platform/unix/renderer.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/fake_platform.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A seed as --seed takes it, and the folder its files are kept in. Both forms of the
// option, the ends of the range and a few between.
struct GoldenSeed {
    const char* argument;
    // Colons become dashes, so 12:34:56.78 is kept in 12-34-56.78. It also ends the group's name,
    // so each row needs a folder of its own.
    const char* folder;
};
constexpr GoldenSeed Seeds[] = {
    {"0", "0"},
    {"1", "1"},
    {"2", "2"},
    {"7", "7"},
    {"42", "42"},
    {"99", "99"},
    {"1000", "1000"},
    {"2024", "2024"},
    {"31337", "31337"},
    {"65535", "65535"},
    {"65536", "65536"},
    {"123456789", "123456789"},
    {"2147483647", "2147483647"},
    {"2147483648", "2147483648"},
    {"3141592653", "3141592653"},
    {"4294967294", "4294967294"},
    {"4294967295", "4294967295"},
    {"00:00:00.00", "00-00-00.00"},
    {"12:34:56.78", "12-34-56.78"},
    {"23:59:59.99", "23-59-59.99"},
};

// One batch command line and the three ways its output is asked for.
struct GoldenCommand {
    const char* name;
    // Passed after every option; `name` is the stem of the file the output is kept in.
    std::vector<std::string> words;
};
const GoldenCommand Commands[] = {
    {"items", {"items", "200"}},
    {"weapons", {"weapons", "20"}},
    {"hoard", {"hoard", "12"}},
};
struct GoldenForm {
    // Put straight after the command's name: "items" and "-trace.txt" give items-trace.txt.
    const char* suffix;
    std::vector<std::string> options;
    GoldenCompare compare;
};
const GoldenForm Forms[] = {
    {".txt", {}, CompareBytes},
    {"-trace.txt", {"--trace"}, CompareBytes},
    {".jsonl", {"--format", "json"}, CompareJsonFields},
};

const char* const OddsGroup = "odds";
const char* const ScreenGroup = "screen";

// The tables the build made, read through a folder named relative to where the program
// runs, so that the paths in the output are the same on every machine and build.
fs::path TablesParent() { return fs::path(MI_BUILT_TABLES_DIR).parent_path(); }
// Resolves because RunInto starts each command in TablesParent(), so MI_BUILT_TABLES_DIR has to
// end in this name.
const char* const TablesFolderName = "tables";

// Every variable the table search, the terminal and the character set read, set so that
// no shell or installed package reaches a run; the empty folder holds no tables.
std::vector<std::pair<std::string, std::string>> HermeticEnvironment(const std::string& empty) {
    return {{"MAGICITEMS_TABLES", ""}, {"HOME", empty},        {"XDG_DATA_HOME", empty},
            {"XDG_DATA_DIRS", empty},  {"TERM", "xterm"},      {"LC_ALL", "C.UTF-8"},
            {"LANG", "C.UTF-8"},       {"NO_COLOR", ""}};
}

bool RunInto(const std::vector<std::string>& command, const std::string& empty, std::string& out,
             std::string* why) {
    RunResult result = RunCommand(command, TablesParent().string(), "", HermeticEnvironment(empty));
    // Anything on the error stream fails the run, even with status 0, so a new warning cannot pass
    // unnoticed.
    if (result.status != 0 || !result.err.empty()) {
        std::string line;
        // Each word brings its own leading space, which is why "from" has none after it.
        for (const std::string& word : command) line += " " + word;
        *why = "status " + std::to_string(result.status) + " from" + line + ": " + result.err;
        return false;
    }
    // `out` is written on success alone; after a failure it is as the caller left it.
    out = std::move(result.out);
    return true;
}

// Three commands in three forms make nine files, in the order and under the names GoldenFiles
// gives them.
std::vector<MadeFile> MakeSeedGroup(const GoldenSeed& seed, std::string* why) {
    fs::path empty = MakeTempFolder("mi-golden");
    std::vector<MadeFile> made;
    for (const GoldenCommand& command : Commands) {
        for (const GoldenForm& form : Forms) {
            // For seed 7 the second line made is: the program, --tables tables --seed 7 --trace
            // items 200. The options have to stand before the command's words.
            std::vector<std::string> line = {MAGICITEMS_BINARY, "--tables", TablesFolderName, "--seed",
                                             seed.argument};
            line.insert(line.end(), form.options.begin(), form.options.end());
            line.insert(line.end(), command.words.begin(), command.words.end());
            MadeFile file{std::string("batch/") + seed.folder + "/" + command.name + form.suffix, ""};
            if (!RunInto(line, empty.string(), file.bytes, why)) {
                // Files already made are dropped, since callers take an empty result, and nothing
                // else, as the sign of failure.
                RemoveFolder(empty);
                return {};
            }
            made.push_back(std::move(file));
        }
    }
    RemoveFolder(empty);
    return made;
}

std::vector<MadeFile> MakeOddsGroup(std::string* why) {
    fs::path empty = MakeTempFolder("mi-golden");
    std::vector<MadeFile> made = {{"odds/odds.txt", ""}, {"odds/odds.csv", ""}};
    // The results go into `made` by position, so this order must match the names above. A failed
    // first run skips the second, and `why` keeps the first reason.
    bool ran = RunInto({MI_TABLES_TOOL, "odds", TablesFolderName}, empty.string(), made[0].bytes, why) &&
               RunInto({MI_TABLES_TOOL, "odds", "--format", "csv", TablesFolderName}, empty.string(),
                       made[1].bytes, why);
    RemoveFolder(empty);
    return ran ? made : std::vector<MadeFile>{};
}

// ---- The full screen, on the fake platform ---------------------------------------------

Renderer SessionRenderer;
// Handed to RenderScreen at every present. RunSession clears it before a run and copies it
// afterwards, so one session's bytes do not reach the next.
std::string SentToTerminal;

// Takes the place of Platform.Present during a session. The same SessionRenderer serves each call,
// so what it keeps from one screen is there for the next.
void RenderingPresent(const std::uint8_t* screen, int cursorColumn, int cursorRow, CursorShape shape,
                      int bells) {
    RenderScreen(SessionRenderer, screen, cursorColumn, cursorRow, shape, bells, SentToTerminal);
}

// Runs the whole program on the keys in a fresh folder of its own, with the built tables
// and the fake's clock (12:34:56.78) for the seed. The files it left there, the printer's
// bytes and what the renderer sent, or nullopt with `why` when it did not end by Quit.
struct SessionResult {
    // Filled when RunSession is given a list name, otherwise empty.
    std::string itemList;
    std::string printer;
    std::string terminal;
};
// `why` must be empty on entry, because any text in it after the run counts as a failure.
// MakeScreenGroup can share one string among three sessions since it stops at the first that
// fails.
std::optional<SessionResult> RunSession(const std::vector<int>& keys, const char* listName, std::string* why) {
    fs::path empty = MakeTempFolder("mi-golden");
    EnvironmentScope environment;
    for (const auto& [name, value] : HermeticEnvironment(empty.string())) {
        environment.Set(name.c_str(), value.empty() ? std::nullopt : std::optional<std::string>(value));
    }
    // Has to follow the loop, which has just set this variable to nullopt. The full folder is
    // named here because the session does not run beside the tables.
    environment.Set("MAGICITEMS_TABLES", MI_BUILT_TABLES_DIR);
    fs::path folder = EnterTempFolder("mi-golden-run");

    InstallFakePlatform();
    // A renderer left from an earlier session could change which bytes are sent, so each run
    // begins with a new one.
    SessionRenderer = Renderer{};
    SentToTerminal.clear();
    Platform.Present = RenderingPresent;
    SessionSeed.given = false;
    PressKeys(keys);
    int status = StatusOf([] { RunProgram(); });

    SessionResult result;
    if (listName != nullptr) {
        // Read before LeaveTempFolder, while the session's folder is still there. An empty list is
        // reported as not written.
        result.itemList = ReadFile(folder / listName);
        if (result.itemList.empty()) *why = std::string(listName) + " was not written";
    }
    result.printer = Fake.printerOutput;
    result.terminal = SentToTerminal;
    // Both folders are given up before the checks below, so the failing returns leave nothing
    // behind.
    LeaveTempFolder();
    RemoveFolder(empty);
    // Comes before the status check: when the list is missing and the status is bad too, the list
    // is what gets reported.
    if (!why->empty()) return std::nullopt;
    if (status != 0) {
        *why = "the full-screen session ended with status " + std::to_string(status) + " on the screen:\n" +
               ScreenAsText();
        return std::nullopt;
    }
    return result;
}

// Quit, from the main menu with `entry` highlighted, as the menu comes back after it.
std::vector<int> QuitFrom(int entry) {
    // Quit is the fourth entry: from entry 2 this gives Down, Down, Enter, and from entry 3 Down,
    // Enter. `entry` must not exceed 4, or the negative count would turn into a huge size.
    std::vector<int> keys(static_cast<std::size_t>(4 - entry), KeyDown);
    keys.push_back(KeyEnter);
    return keys;
}

std::vector<MadeFile> MakeScreenGroup(std::string* why) {
    // 99 items to the file GOLDEN.
    std::vector<int> toFile = Script({KeyDown, KeyEnter, "99", KeyEnter, KeyDown, KeyEnter, "GOLDEN", KeyEnter, 'z'});
    // The script took entry 2, and the menu comes back with it highlighted.
    for (int key : QuitFrom(2)) toFile.push_back(key);
    // 99 items to the printer.
    std::vector<int> toPrinter =
        Script({KeyDown, KeyEnter, "99", KeyEnter, KeyDown, KeyDown, KeyEnter, KeyEnter, 'z'});
    for (int key : QuitFrom(2)) toPrinter.push_back(key);
    // Every screen once: the level roll, items on the screen, weapons, the farewell.
    std::vector<int> tour = Script({KeyEnter, KeyRight, KeyRight, KeyDown, KeyEnter, 'x',
                                    KeyDown, KeyEnter, "3", KeyEnter, KeyEnter, 'a', 'b', 'c',
                                    KeyDown, KeyEnter, "2", KeyEnter, KeyEnter, 'd', 'e'});
    // The tour's last choice was entry 3, one Down below the items of entry 2, so a single Down
    // reaches Quit.
    for (int key : QuitFrom(3)) tour.push_back(key);

    std::vector<MadeFile> made;
    std::optional<SessionResult> file = RunSession(toFile, "GOLDEN.eld", why);
    if (!file) return {};
    made.push_back({"screen/item-list-99.eld", file->itemList});
    std::optional<SessionResult> printer = RunSession(toPrinter, nullptr, why);
    if (!printer) return {};
    if (printer->printer.empty()) {
        *why = "nothing reached the printer";
        return {};
    }
    made.push_back({"screen/printer-99.bin", printer->printer});
    std::optional<SessionResult> session = RunSession(tour, nullptr, why);
    if (!session) return {};
    made.push_back({"screen/terminal-session.bin", session->terminal});
    return made;
}

// ---- Comparing --------------------------------------------------------------------------

// Where `now` fails to hold every value of `recorded`: "" when it holds them all. Objects
// may have gained fields; arrays keep their length.
std::string JsonDifference(const nlohmann::json& recorded, const nlohmann::json& now, const std::string& where) {
    if (recorded.is_object()) {
        if (!now.is_object()) return where + " is no longer an object";
        for (auto field = recorded.begin(); field != recorded.end(); ++field) {
            // Looked up by name, so the order of fields does not matter.
            auto found = now.find(field.key());
            if (found == now.end()) return where + "." + field.key() + " is gone";
            std::string difference = JsonDifference(field.value(), *found, where + "." + field.key());
            if (!difference.empty()) return difference;
        }
        return "";
    }
    if (recorded.is_array()) {
        // The length is compared first, which keeps now[i] within range below.
        if (!now.is_array() || now.size() != recorded.size()) return where + " has another length: " + now.dump();
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            std::string difference = JsonDifference(recorded[i], now[i], where + "[" + std::to_string(i) + "]");
            if (!difference.empty()) return difference;
        }
        return "";
    }
    // Strings, numbers, booleans and null end here. A changed type differs as well, 2 against "2",
    // but the library holds 1 and 1.0 equal.
    if (recorded != now) return where + " was " + recorded.dump() + ", is " + now.dump();
    return "";
}

// A final line end adds no empty line: "a\nb" and "a\nb\n" both give two lines, and "" gives none.
// Empty lines in between are kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> GoldenGroups() {
    std::vector<std::string> groups;
    for (const GoldenSeed& seed : Seeds) groups.push_back(std::string("seed-") + seed.folder);
    groups.emplace_back(OddsGroup);
    groups.emplace_back(ScreenGroup);
    return groups;
}

std::vector<GoldenFile> GoldenFiles() {
    std::vector<GoldenFile> files;
    for (const GoldenSeed& seed : Seeds) {
        for (const GoldenCommand& command : Commands) {
            for (const GoldenForm& form : Forms) {
                // The name is built as in MakeSeedGroup; the tests look made files up by it, so
                // both must change together.
                files.push_back({std::string("batch/") + seed.folder + "/" + command.name + form.suffix, form.compare});
            }
        }
    }
    files.push_back({"odds/odds.txt", CompareBytes});
    files.push_back({"odds/odds.csv", CompareBytes});
    files.push_back({"screen/item-list-99.eld", CompareBytes});
    files.push_back({"screen/printer-99.bin", CompareBytes});
    files.push_back({"screen/terminal-session.bin", CompareBytes});
    return files;
}

std::vector<MadeFile> MakeGoldenGroup(const std::string& group, std::string* why) {
    for (const GoldenSeed& seed : Seeds) {
        // The whole name is compared, so "seed-1" does not pick seed 1000.
        if (group == std::string("seed-") + seed.folder) return MakeSeedGroup(seed, why);
    }
    if (group == OddsGroup) return MakeOddsGroup(why);
    if (group == ScreenGroup) return MakeScreenGroup(why);
    *why = "no group " + group;
    return {};
}

std::string GoldenDifference(const GoldenFile& file, const std::string& recorded, const std::string& now) {
    if (recorded == now) return "";
    if (file.compare == CompareBytes) {
        // Ends at the first unequal byte, or at the shorter length when one text begins the other.
        std::size_t at = 0;
        while (at < recorded.size() && at < now.size() && recorded[at] == now[at]) ++at;
        std::size_t line = 1 + static_cast<std::size_t>(std::count(recorded.begin(), recorded.begin() + static_cast<long>(at), '\n'));
        return "bytes differ from byte " + std::to_string(at) + " (line " + std::to_string(line) + "); " +
               std::to_string(recorded.size()) + " bytes recorded, " + std::to_string(now.size()) + " now";
    }
    std::vector<std::string> before = SplitLines(recorded);
    std::vector<std::string> after = SplitLines(now);
    if (before.size() != after.size()) {
        return std::to_string(before.size()) + " lines recorded, " + std::to_string(after.size()) + " now";
    }
    // SplitLines hides a missing final line end, so it is looked for separately.
    if (!now.empty() && now.back() != '\n') return "the last line has no line end";
    for (std::size_t i = 0; i < before.size(); ++i) {
        nlohmann::json then = nlohmann::json::parse(before[i], nullptr, false);
        // With exceptions off, bad input gives a discarded value, which the next line turns into a
        // message.
        nlohmann::json is = nlohmann::json::parse(after[i], nullptr, false);
        if (is.is_discarded()) return "line " + std::to_string(i + 1) + " is not JSON: " + after[i];
        std::string difference = JsonDifference(then, is, "line " + std::to_string(i + 1));
        if (!difference.empty()) return difference;
    }
    return "";
}
