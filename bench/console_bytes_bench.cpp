// What each showing of the screen sends, on the terminal and in the Windows console, over
// one scripted session: the title, a level 6 roll, three items on screen, a weapon sheet
// and the farewell. The terminal gets the renderer's bytes; the console gets the blocks
// of changed rows, each cell one CHAR_INFO of 4 bytes, in one WriteConsoleOutputW each.
//
// The keyboard and clock are the test fake's; the tables are copies of those the build made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flow/program.h"
#include "platform/key_codes.h"
#include "platform/unix/renderer.h"
#include "platform/shared/screen_changes.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr long long CharInfoBytes = 4;  // a UTF-16 character and a 16-bit attribute

Renderer Terminal;
std::uint8_t ConsoleShows[ScreenBytes];
bool ConsoleShowsAnything = false;
long long Flushes = 0, TerminalBytes = 0, ConsoleBytes = 0, ConsoleCalls = 0;
long long MostTerminalBytes = 0, MostConsoleBytes = 0;
std::string Rendered;

void CountingPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells) {
    Rendered.clear();
    RenderScreen(Terminal, screen, column, row, shape, bells, Rendered);
    long long terminal = static_cast<long long>(Rendered.size());
    long long console = 0;
    if (!ConsoleShowsAnything) {
        console = ScreenColumns * ScreenRows * CharInfoBytes;
        ++ConsoleCalls;
        ConsoleShowsAnything = true;
    } else {
        ChangedBlock blocks[MaxChangedBlocks];
        int count = ChangedBlocks(ConsoleShows, screen, blocks);
        for (int i = 0; i < count; ++i) {
            console += (blocks[i].bottom - blocks[i].top + 1) * (blocks[i].right - blocks[i].left + 1) * CharInfoBytes;
        }
        ConsoleCalls += count;
    }
    std::copy(screen, screen + ScreenBytes, ConsoleShows);
    ++Flushes;
    TerminalBytes += terminal;
    ConsoleBytes += console;
    if (terminal > MostTerminalBytes) MostTerminalBytes = terminal;
    if (console > MostConsoleBytes) MostConsoleBytes = console;
}

void BM_ScriptedSessionBytesPerFlush(benchmark::State& state) {
    std::filesystem::path folder = EnterTempFolder("mi-console-bench");
    if (CopyTableFiles(MI_BUILT_TABLES_DIR, folder) == 0) {
        state.SkipWithError("no built tables");
        LeaveTempFolder();
        return;
    }
    for (auto _ : state) {
        InstallFakePlatform();
        Terminal = Renderer{};
        ConsoleShowsAnything = false;
        Flushes = TerminalBytes = ConsoleBytes = ConsoleCalls = MostTerminalBytes = MostConsoleBytes = 0;
        Platform.Present = CountingPresent;
        // The same keys as the end-to-end comparison under wine.
        PressKeys(Script({"\r", KeyRight, KeyRight, KeyDown, "\r", KeyDown, "\r3\r\rxxx", KeyDown,
                          "\r1\r\rx", KeyDown, "\r"}));
        int status = KeysRanDry;
        try {
            RunProgram();
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        if (status != 0) {
            state.SkipWithError("the session did not end with Quit");
            break;
        }
    }
    LeaveTempFolder();
    state.counters["flushes"] = static_cast<double>(Flushes);
    state.counters["terminal_bytes_per_flush"] = static_cast<double>(TerminalBytes) / static_cast<double>(Flushes);
    state.counters["console_bytes_per_flush"] = static_cast<double>(ConsoleBytes) / static_cast<double>(Flushes);
    state.counters["console_calls_per_flush"] = static_cast<double>(ConsoleCalls) / static_cast<double>(Flushes);
    state.counters["terminal_bytes_most"] = static_cast<double>(MostTerminalBytes);
    state.counters["console_bytes_most"] = static_cast<double>(MostConsoleBytes);
}
BENCHMARK(BM_ScriptedSessionBytesPerFlush)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
