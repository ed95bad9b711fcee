// What one random item costs: the roll with its table file opened, read and closed, set
// against the bare system calls on the same file, on the tables the build made.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "items/item_roll.h"
#include "items/item_tables.h"
#include "platform/platform.h"
#include "platform/posix/files.h"
#include "core/random_source.h"
#include "tests/support/fake_platform.h"

namespace {

// The file functions of the real platform and nothing of the terminal; the tables are in
// the current directory, as the program expects them.
void UseBuiltTables() {
    InstallFakePlatform();
    if (chdir(MI_BUILT_TABLES_DIR) != 0) {
        std::perror(MI_BUILT_TABLES_DIR);
        std::exit(1);
    }
}

void BM_RollItem(benchmark::State& state) {
    UseBuiltTables();
    RandomSeed = 0x12345678u;
    for (auto _ : state) {
        RollItem();
        benchmark::DoNotOptimize(ItemText);
    }
}
BENCHMARK(BM_RollItem);

// Line 1 stops after the first line; line 20 reads the whole file.
void BM_ReadItemLine(benchmark::State& state) {
    UseBuiltTables();
    int lineNumber = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Text line = ReadItemLine("table7.dat", lineNumber);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ReadItemLine)->Arg(1)->Arg(20);

// The floor: open, read the whole file in 512-byte chunks, close, with nothing else;
// with the argument 1 also the look at the name that the platform makes before opening.
void BM_BareOpenReadClose(benchmark::State& state) {
    UseBuiltTables();
    bool lookFirst = state.range(0) == 1;
    std::uint8_t chunk[512];
    for (auto _ : state) {
        if (lookFirst) {
            struct stat info;
            benchmark::DoNotOptimize(lstat("table7.dat", &info));
        }
        int fd = open("table7.dat", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open table7.dat");
            break;
        }
        while (read(fd, chunk, sizeof chunk) > 0) {
        }
        close(fd);
        benchmark::DoNotOptimize(chunk);
    }
}
BENCHMARK(BM_BareOpenReadClose)->Arg(0)->Arg(1);

// A name in other case than on disk makes the platform search the directory.
void BM_ReadItemLineOtherCase(benchmark::State& state) {
    UseBuiltTables();
    for (auto _ : state) {
        Text line = ReadItemLine("TABLE7.DAT", 20);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ReadItemLineOtherCase);

}  // namespace
