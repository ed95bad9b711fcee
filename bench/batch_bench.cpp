// The batch commands as a game master's script runs them: `magicitems items 100000 >
// /dev/null` as text and as JSON, set against the bare cost of the same items (each
// table file opened, read, closed and the line written, with nothing else), and the time
// of `magicitems-tables odds` on the shipped tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

extern char** environ;

namespace {

constexpr int Items = 100000;
const char* const Seed = "12:34:56.78";

// Runs a program with standard output to `output`; returns its exit status. For the timed
// runs: spawned straight onto the output, where RunCommand's fork of this process and its
// pipe for standard error would add milliseconds to the odds' few.
int Run(const std::vector<std::string>& command, const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The seed's items in `format`, on the built tables.
std::vector<std::string> ItemsCommand(const char* format) {
    return {MAGICITEMS_BINARY, "--tables", MI_BUILT_TABLES_DIR, "--seed", Seed,
            "--format", format, "items", std::to_string(Items)};
}

void BatchItems(benchmark::State& state, const char* format) {
    std::vector<std::string> command = ItemsCommand(format);
    for (auto _ : state) {
        if (Run(command, "/dev/null") != 0) state.SkipWithError("magicitems failed");
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(Items) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_BatchItemsText(benchmark::State& state) { BatchItems(state, "text"); }
void BM_BatchItemsJson(benchmark::State& state) { BatchItems(state, "json"); }

// The same items' files and lines, from one JSON run.
struct BareItem {
    std::string path;
    std::string line;
};

std::vector<BareItem> SameItems() {
    RunResult listing = RunCommand(ItemsCommand("json"));
    std::vector<BareItem> items;
    if (listing.status != 0) return items;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json record = nlohmann::json::parse(line);
        items.push_back({record["path"], record["text"].get<std::string>() + "\n"});
    }
    return items;
}

// What no program can do with less: per item one open, one read, one close, one write.
void BM_BareOpenReadCloseWrite(benchmark::State& state) {
    std::vector<BareItem> items = SameItems();
    if (items.size() != static_cast<std::size_t>(Items)) {
        state.SkipWithError("no item listing");
        return;
    }
    int output = open("/dev/null", O_WRONLY);
    char chunk[512];
    for (auto _ : state) {
        for (const BareItem& item : items) {
            int fd = open(item.path.c_str(), O_RDONLY);
            ssize_t got = read(fd, chunk, sizeof chunk);
            benchmark::DoNotOptimize(got);
            close(fd);
            ssize_t put = write(output, item.line.data(), item.line.size());
            benchmark::DoNotOptimize(put);
        }
    }
    close(output);
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(Items) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_TableOdds(benchmark::State& state) {
    std::vector<std::string> command = {MI_TABLES_TOOL, "odds", MI_BUILT_TABLES_DIR};
    for (auto _ : state) {
        if (Run(command, "/dev/null") != 0) state.SkipWithError("magicitems-tables odds failed");
    }
}

}  // namespace

BENCHMARK(BM_BatchItemsText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchItemsJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareOpenReadCloseWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableOdds)->Unit(benchmark::kMillisecond)->UseRealTime();
