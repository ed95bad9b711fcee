// What a generation run costs: a run of 99 items to a file, from the Enter on the file
// name to the menu back, set against 99 bare open-read-close-write cycles on the same
// tables; and the bytes an on-screen run sends to the terminal for each item.
//
// The keyboard and clock are the test fake's (scripted keys, pauses not slept); the
// files are real: copies of the tables the build made, in a scratch directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/item_roll.h"
#include "platform/unix/renderer.h"
#include "core/random_source.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t BenchSeed = 0x5EED1234u;
constexpr int RunLength = 99;

bool InTableCopy = false;

// The built tables copied once into a folder of our own, made current, so that the
// item list files the runs write never land among the build's outputs.
void EnterTableCopy() {
    if (InTableCopy) return;
    fs::path folder = EnterTempFolder("mi-generation-bench");
    if (CopyTableFiles(MI_BUILT_TABLES_DIR, folder) == 0) {
        std::fprintf(stderr, "no built tables in %s\n", MI_BUILT_TABLES_DIR);
        LeaveTempFolder();
        std::exit(1);
    }
    InTableCopy = true;
    std::atexit(LeaveTempFolder);
}

// ---- 99 items to a file ---------------------------------------------------------------

// The moment the last scripted key, the Enter on the file name, is handed over.
Clock::time_point LastKeyHandedOver;
int (*FakeNextKey)() = nullptr;
int TimingNextKey() {
    int key = FakeNextKey();
    if (Fake.keys.empty()) LastKeyHandedOver = Clock::now();
    return key;
}

// Microseconds per item over all iterations; counters of the library would divide by CPU
// time, which is not what a run to a file spends its time on.
void ReportPerItem(benchmark::State& state, double totalSeconds) {
    double iterations = static_cast<double>(state.iterations());
    if (iterations > 0) state.counters["per_item_us"] = totalSeconds / iterations / RunLength * 1e6;
}

void BM_FileRunOf99Items(benchmark::State& state) {
    EnterTableCopy();
    double totalSeconds = 0;
    for (auto _ : state) {
        InstallFakePlatform();
        FakeNextKey = Platform.NextKey;
        Platform.NextKey = TimingNextKey;
        RandomSeed = BenchSeed;
        OutputChoice = OutputToFile;
        TypeKeys("99\r\rbench\r");
        int status = StatusOf(GenerationRun);
        Clock::time_point back = Clock::now();
        if (status != -1) {
            state.SkipWithError("the run stopped");
            break;
        }
        double seconds = std::chrono::duration<double>(back - LastKeyHandedOver).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    ReportPerItem(state, totalSeconds);
}
BENCHMARK(BM_FileRunOf99Items)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor under it: the same 99 table files, each opened, read whole and closed, and
// one line written for each, with the bare system calls and nothing else.
void BM_Bare99OpenReadCloseWrite(benchmark::State& state) {
    EnterTableCopy();
    InstallFakePlatform();
    RandomSeed = BenchSeed;
    std::vector<std::string> tableFiles;
    std::vector<std::string> lines;
    for (int i = 0; i < RunLength; ++i) {
        RollItem();
        // The roll names files as the program does; on disk they may differ in case.
        std::string name(TextView(TableFileName));
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
            std::string found = entry.path().filename().string();
            if (found.size() == name.size() && strncasecmp(found.c_str(), name.c_str(), name.size()) == 0) name = found;
        }
        tableFiles.push_back(name);
        lines.push_back(std::string(TextView(ItemText)) + "\r\n");
    }
    std::uint8_t chunk[512];
    double totalSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int out = open("bare.eld", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        for (int i = 0; i < RunLength; ++i) {
            int fd = open(tableFiles[static_cast<std::size_t>(i)].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("cannot open a table");
                break;
            }
            while (read(fd, chunk, sizeof chunk) > 0) {
            }
            close(fd);
            const std::string& line = lines[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(write(out, line.data(), line.size()));
        }
        close(out);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    ReportPerItem(state, totalSeconds);
}
BENCHMARK(BM_Bare99OpenReadCloseWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Bytes to the terminal ------------------------------------------------------------

Renderer TerminalShadow;
long long BytesSent = 0;
long long Presents = 0;
std::string Rendered;

void RenderingPresent(const std::uint8_t* screen, int cursorColumn, int cursorRow,
                      CursorShape shape, int bells) {
    Rendered.clear();
    RenderScreen(TerminalShadow, screen, cursorColumn, cursorRow, shape, bells, Rendered);
    BytesSent += static_cast<long long>(Rendered.size());
    ++Presents;
}

// The bytes counted when the output menu's Enter is handed over: what follows is items.
long long BytesAtMenuEnter = -1;
long long PresentsAtMenuEnter = -1;
int MenuWatchingNextKey() {
    int key = FakeNextKey();
    if (BytesAtMenuEnter < 0 && Fake.keys.size() == static_cast<std::size_t>(RunLength)) {
        BytesAtMenuEnter = BytesSent;
        PresentsAtMenuEnter = Presents;
    }
    return key;
}

// An on-screen run of 99 items: every letter typed is one showing of the screen, as on
// the terminal, where each pause flushes.
void BM_ScreenRunBytesPerItem(benchmark::State& state) {
    EnterTableCopy();
    long long itemBytes = 0;
    long long itemPresents = 0;
    for (auto _ : state) {
        InstallFakePlatform();
        // The terminal shows the title screen already, as after start-up.
        TerminalShadow = Renderer{};
        RestoreScreen(TitleScreen);
        DrawFooter();
        Rendered.clear();
        RenderScreen(TerminalShadow, ScreenBuffer, CursorColumn, CursorRow, CurrentCursorShape, 0, Rendered);
        BytesSent = 0;
        Presents = 0;
        BytesAtMenuEnter = -1;
        Platform.Present = RenderingPresent;
        FakeNextKey = Platform.NextKey;
        Platform.NextKey = MenuWatchingNextKey;
        RandomSeed = BenchSeed;
        OutputChoice = OutputToScreen;
        TypeKeys("99\r\r");
        TypeKeys(std::string(RunLength, ' '));
        if (StatusOf(GenerationRun) != -1 || BytesAtMenuEnter < 0) {
            state.SkipWithError("the run stopped");
            break;
        }
        // The continue mark erased at the end reaches the terminal with the menu's next
        // showing; count it with the run.
        FlushScreen();
        itemBytes = BytesSent - BytesAtMenuEnter;
        itemPresents = Presents - PresentsAtMenuEnter;
    }
    state.counters["bytes_per_item"] = static_cast<double>(itemBytes) / RunLength;
    state.counters["shows_per_item"] = static_cast<double>(itemPresents) / RunLength;
    state.counters["bytes_per_show"] = itemPresents > 0 ? static_cast<double>(itemBytes) / static_cast<double>(itemPresents) : 0;
}
BENCHMARK(BM_ScreenRunBytesPerItem)->Unit(benchmark::kMillisecond);

}  // namespace
