// Every way a generation run stops: the exit status, the message on the screen, and what
// the item list file or the printer holds afterwards, which must be exactly the whole
// lines made before the stop.
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <strings.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/item_tables.h"
#include "platform/posix/files.h"
#include "platform/unix/terminal.h"
#include "core/random_source.h"
#include "core/run_error.h"
#include "screen/screen.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::uint32_t Seed = 0x13579BDFu;

class OutputStopTest : public ::testing::Test {
protected:
    void SetUp() override { StartGenerationTest(Seed); }
    void TearDown() override { EndGenerationTest(); }
};

// The keys of a run of `count` items to the file `name`, from an output menu that opens on
// the screen entry.
std::vector<int> FileRunKeys(int count, const char* name) {
    return Script({std::to_string(count).c_str(), "\r", KeyDown, "\r", name, "\r"});
}

// ---- A missing table ------------------------------------------------------------------

struct MissingTableCase {
    const char* name;
    int choice;
};
void PrintTo(const MissingTableCase& c, std::ostream* os) { *os << c.name; }

class MissingTableTest : public OutputStopTest, public ::testing::WithParamInterface<MissingTableCase> {};

TEST_P(MissingTableTest, StopsWithTwoKeepingTheEarlierItems) {
    const MissingTableCase& c = GetParam();
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 12);
    // The first item from the third on whose table no earlier item needed.
    std::size_t missing = 2;
    for (; missing < items.size(); ++missing) {
        bool usedBefore = false;
        for (std::size_t i = 0; i < missing; ++i) {
            usedBefore = usedBefore || strcasecmp(items[i].tableFile.c_str(), items[missing].tableFile.c_str()) == 0;
        }
        if (!usedBefore) break;
    }
    ASSERT_LT(missing, items.size()) << "the seed gives no item with a fresh table";
    ASSERT_TRUE(std::filesystem::remove(items[missing].tableFile));
    OutputChoice = static_cast<OutputDestination>(c.choice);
    PressKeys(Script({"12\r\r"}));
    if (c.choice == 2) PressKeys(Script({"stop\r"}));
    if (c.choice == 3) PressKeys(Script({"\r"}));
    if (c.choice == 1) PressKeys(std::vector<int>(missing, 'k'));

    EXPECT_EQ(StatusOf(GenerationRun), 2);

    EXPECT_TRUE(ShowsRunError(2, ModuleItemTables)) << ScreenAsText();
    EXPECT_TRUE(Fake.keys.empty()) << "every item before the missing one waited for its key";
    std::string made = ItemListFor(items, static_cast<int>(missing));
    if (c.choice == 2) {
        EXPECT_EQ(ReadFile("stop.eld"), made);
    }
    if (c.choice == 3) {
        EXPECT_EQ(Fake.printerOutput, made) << "no extra line end after a stop";
    }
    if (c.choice != 2) {
        EXPECT_TRUE(NonTableFiles().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, MissingTableTest,
                         ::testing::Values(MissingTableCase{"Screen", 1}, MissingTableCase{"File", 2},
                                           MissingTableCase{"Printer", 3}),
                         [](const ::testing::TestParamInfo<MissingTableCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Failing writes at the seam -------------------------------------------------------

struct WriteFailureCase {
    const char* name;
    int error;
    int failingLine;  // 1 for the first line
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class FileWriteFailureTest : public OutputStopTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(FileWriteFailureTest, StopsWithTheErrorAndKeepsTheLinesBefore) {
    const WriteFailureCase& c = GetParam();
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 6);
    std::uint32_t seedAtStop = SeedAfterItems(Seed, c.failingLine);
    Fake.writeErrorAfterLines = c.failingLine - 1;
    Fake.writeError = c.error;
    PressKeys(FileRunKeys(6, "full"));

    EXPECT_EQ(StatusOf(GenerationRun), c.error);

    EXPECT_TRUE(ShowsRunError(c.error, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(ReadFile("full.eld"), ItemListFor(items, c.failingLine - 1));
    EXPECT_EQ(RandomSeed, seedAtStop) << "the run must stop on the spot, not roll on";
}

const WriteFailureCase FileWriteFailureCases[] = {
    {"DiskFullAtFirstLine", 101, 1},
    {"DiskFullAtFourthLine", 101, 4},
    {"WriteProtectedAtSecondLine", 150, 2},
    {"WriteFaultAtLastLine", 160, 6},
};

INSTANTIATE_TEST_SUITE_P(Errors, FileWriteFailureTest, ::testing::ValuesIn(FileWriteFailureCases),
                         [](const ::testing::TestParamInfo<WriteFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// A printer that fails at its n-th hand-over, the closing line end counted.
int PrinterFailingAt = 0;
int PrinterErrorToGive = 0;
int PrinterHandOvers = 0;
int (*FakeWritePrinter)(const std::uint8_t*, int) = nullptr;
int FailingWritePrinter(const std::uint8_t* bytes, int size) {
    if (++PrinterHandOvers == PrinterFailingAt) return PrinterErrorToGive;
    return FakeWritePrinter(bytes, size);
}

class PrinterFailureTest : public OutputStopTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(PrinterFailureTest, StopsWithTheDeviceErrorAndNoPrompt) {
    const WriteFailureCase& c = GetParam();
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 3);
    PrinterFailingAt = c.failingLine;
    PrinterErrorToGive = c.error;
    PrinterHandOvers = 0;
    FakeWritePrinter = Platform.WritePrinter;
    Platform.WritePrinter = FailingWritePrinter;
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"3\r\r\r", 'z'}));

    EXPECT_EQ(StatusOf(GenerationRun), c.error);

    EXPECT_TRUE(ShowsRunError(c.error, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(Fake.printerOutput, ItemListFor(items, c.failingLine - 1));
    EXPECT_EQ(PrinterHandOvers, c.failingLine) << "nothing is retried";
    // No question is put to the user: the key behind the prompt's Enter is never read.
    EXPECT_EQ(Fake.keys, std::deque<int>{'z'});
}

const WriteFailureCase PrinterFailureCases[] = {
    {"NotReadyAtFirstLine", 152, 1},
    {"OutOfPaperAtThirdLine", 159, 3},
    {"WriteFaultAtClosingLineEnd", 160, 4},
};

INSTANTIATE_TEST_SUITE_P(Errors, PrinterFailureTest, ::testing::ValuesIn(PrinterFailureCases),
                         [](const ::testing::TestParamInfo<WriteFailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OutputStopTest, PrinterThatCouldNotBeOpenedFailsAtTheFirstWrite) {
    // A FIFO nobody reads is a printer that is not ready.
    ASSERT_EQ(mkfifo("lpt1.fifo", 0600), 0);
    std::string path = (std::filesystem::current_path() / "lpt1.fifo").string();
    setenv("MAGICITEMS_PRINTER", path.c_str(), 1);
    UnixOpenPrinter();
    unsetenv("MAGICITEMS_PRINTER");
    Platform.WritePrinter = UnixWritePrinter;
    std::uint32_t seedAtStop = SeedAfterItems(Seed, 1);
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"3\r\r\r"}));

    EXPECT_EQ(StatusOf(GenerationRun), 152);

    EXPECT_TRUE(ShowsRunError(152, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(RandomSeed, seedAtStop);
    // The prompt came first, typed out in full.
    EXPECT_EQ(Fake.pauses.back(), 700);
}

// ---- Stops while creating the file ----------------------------------------------------

struct DirectoryCase {
    const char* name;
    const char* directory;
    const char* typed;
};
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

class NameIsDirectoryTest : public OutputStopTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(NameIsDirectoryTest, StopsWithFiveBeforeAnyItem) {
    const DirectoryCase& c = GetParam();
    ASSERT_EQ(mkdir(c.directory, 0755), 0);
    PressKeys(FileRunKeys(4, c.typed));

    EXPECT_EQ(StatusOf(GenerationRun), 5);

    EXPECT_TRUE(ShowsRunError(5, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(RandomSeed, Seed) << "no item is rolled before the file exists";
    EXPECT_TRUE(std::filesystem::is_directory(c.directory));
    EXPECT_EQ(NonTableFiles(), std::vector<std::string>{c.directory});
}

INSTANTIATE_TEST_SUITE_P(Names, NameIsDirectoryTest,
                         ::testing::Values(DirectoryCase{"SameCase", "ABC.eld", "ABC"},
                                           DirectoryCase{"OtherCase", "abc.eld", "ABC"},
                                           DirectoryCase{"DefaultName", "itemlist.eld", ""}),
                         [](const ::testing::TestParamInfo<DirectoryCase>& info) {
                             return std::string(info.param.name);
                         });

// Runs a file run to `name` in a child that `prepare` has set up, and puts the child's
// screen in the screen buffer.
ChildResult FileRunInChild(int count, const char* name, const std::function<bool()>& prepare,
                           const std::string& bringBack) {
    PressKeys(FileRunKeys(count, name));
    ChildResult result = RunInChild(prepare, [] { GenerationRun(); }, bringBack);
    ShowChildScreen(result);
    return result;
}

TEST_F(OutputStopTest, ReadOnlyExistingFileStopsWithFive) {
    WriteFile("ABC.eld", "kept\r\n");
    ASSERT_EQ(chmod("ABC.eld", 0444), 0);
    // Root may write any file, so the run goes on as an ordinary user, for whom the
    // read-only file is what it is on a PC.
    bool asRoot = geteuid() == 0;
    passwd* nobody = getpwnam("nobody");
    if (asRoot && nobody == nullptr) {
        GTEST_SKIP() << "no unprivileged user to run as";
    }
    if (asRoot) {
        ASSERT_EQ(chmod(".", 0755), 0);
    }
    uid_t user = asRoot ? nobody->pw_uid : geteuid();
    gid_t group = asRoot ? nobody->pw_gid : getegid();

    ChildResult result = FileRunInChild(3, "abc", [=] {
        if (!asRoot) return true;
        return setgid(group) == 0 && setuid(user) == 0;
    }, "ABC.eld");

    EXPECT_EQ(result.status, 5);
    EXPECT_TRUE(ShowsRunError(5, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(result.file, "kept\r\n");
}

TEST_F(OutputStopTest, NoFreeHandleStopsWithFour) {
    ChildResult result = FileRunInChild(3, "handles", [] {
        // The lowest free handle becomes the limit: the next opening finds none free.
        int lowestFree = open("/dev/null", O_RDONLY);
        if (lowestFree < 0) return false;
        close(lowestFree);
        rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }, "");

    EXPECT_EQ(result.status, 4);
    EXPECT_TRUE(ShowsRunError(4, ModuleItemOutput)) << ScreenAsText();
    EXPECT_TRUE(NonTableFiles().empty());
}

// ---- A disk that fills up for real ----------------------------------------------------

// Room for two whole lines and `past` bytes of the third: the file keeps the two lines.
void ExpectTheLimitCutsBackToTwoLines(std::size_t past) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 5);
    rlim_t room = static_cast<rlim_t>(ItemListFor(items, 2).size() + past);
    ChildResult result = FileRunInChild(5, "limit", [room] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        limit.rlim_cur = room;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }, "limit.eld");

    EXPECT_EQ(result.status, 101);
    EXPECT_TRUE(ShowsRunError(101, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(result.file, ItemListFor(items, 2));
}

TEST_F(OutputStopTest, FileSizeLimitCutsBackThePartialLineAndStopsWith101) { ExpectTheLimitCutsBackToTwoLines(5); }

// One byte of a line is half a line too.
TEST_F(OutputStopTest, FileSizeLimitCutsBackALineOfWhichOneByteWentOut) { ExpectTheLimitCutsBackToTwoLines(1); }

// A file system of its own for the child: a tmpfs of `size` bytes mounted on `directory`
// in a private mount namespace, so that nothing outside the child sees it. The tables
// stay outside and are reached through links, which take no room.
bool MountSmallDisk(const std::string& directory, const char* size, bool readOnlyAfter,
                    const std::string& existingFile) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::string options = std::string("size=") + size;
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    if (chdir(directory.c_str()) != 0) return false;
    for (const std::string& table : FixtureTableNames()) {
        if (symlink(("../" + table).c_str(), table.c_str()) != 0) return false;
    }
    if (!existingFile.empty()) WriteFile(existingFile, "kept\r\n");
    if (readOnlyAfter &&
        mount("tmpfs", directory.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) != 0) {
        return false;
    }
    return true;
}

TEST_F(OutputStopTest, FullDiskStopsWith101AfterTheLastWholeLine) {
    // Long lines, so that 99 items cannot fit in 4 KiB.
    WriteFixtureTables(".", 120);
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 99);
    ASSERT_EQ(mkdir("disk", 0755), 0);
    std::string disk = (std::filesystem::current_path() / "disk").string();
    int fitting = 0;
    while (fitting < 99 && ItemListFor(items, fitting + 1).size() <= 4096) ++fitting;

    ChildResult result = FileRunInChild(99, "full", [disk] { return MountSmallDisk(disk, "4k", false, ""); },
                                        "full.eld");
    if (result.status == ChildCannotPrepare) {
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    }

    EXPECT_EQ(result.status, 101);
    EXPECT_TRUE(ShowsRunError(101, ModuleItemOutput)) << ScreenAsText();
    EXPECT_EQ(result.file, ItemListFor(items, fitting));
    EXPECT_GT(fitting, 0);
    EXPECT_LT(fitting, 99);
}

struct WriteProtectedCase {
    const char* name;
    bool fileExists;
};
void PrintTo(const WriteProtectedCase& c, std::ostream* os) { *os << c.name; }

class WriteProtectedDiskTest : public OutputStopTest, public ::testing::WithParamInterface<WriteProtectedCase> {};

TEST_P(WriteProtectedDiskTest, CreatingStopsWith150) {
    const WriteProtectedCase& c = GetParam();
    ASSERT_EQ(mkdir("disk", 0755), 0);
    std::string disk = (std::filesystem::current_path() / "disk").string();
    std::string existing = c.fileExists ? "abc.eld" : "";

    ChildResult result = FileRunInChild(3, "ABC", [disk, existing] {
        return MountSmallDisk(disk, "64k", true, existing);
    }, c.fileExists ? "abc.eld" : "");
    if (result.status == ChildCannotPrepare) {
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    }

    EXPECT_EQ(result.status, 150);
    EXPECT_TRUE(ShowsRunError(150, ModuleItemOutput)) << ScreenAsText();
    if (c.fileExists) {
        EXPECT_EQ(result.file, "kept\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, WriteProtectedDiskTest,
                         ::testing::Values(WriteProtectedCase{"NewFile", false},
                                           WriteProtectedCase{"ExistingFile", true}),
                         [](const ::testing::TestParamInfo<WriteProtectedCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Ctrl-Break -----------------------------------------------------------------------

// Ctrl-Break pressed while the second line is handed over.
int (*FakeWriteLine)(FileHandle, const std::uint8_t*, int) = nullptr;
int BreakingWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    int result = FakeWriteLine(handle, bytes, size);
    if (Fake.linesWritten == 2) Fake.breakPending = true;
    return result;
}
int BreakingWritePrinter(const std::uint8_t* bytes, int size) {
    int result = FakeWritePrinter(bytes, size);
    if (++PrinterHandOvers == 2) Fake.breakPending = true;
    return result;
}

TEST_F(OutputStopTest, CtrlBreakInAFileRunIsNoticedAtTheNextScreenWriteWithEveryLineWhole) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 5);
    FakeWriteLine = Platform.WriteLine;
    Platform.WriteLine = BreakingWriteLine;
    PressKeys(FileRunKeys(5, "brk"));

    EXPECT_EQ(StatusOf(GenerationRun), 255);

    // Nothing between the items writes to the screen or reads a key, so the break is
    // seen where the continue mark is erased, with every line already on disk.
    EXPECT_EQ(ScreenText(75, 23, 2), "^C");
    EXPECT_EQ(ReadFile("brk.eld"), ItemListFor(items, 5));
}

TEST_F(OutputStopTest, CtrlBreakInAPrinterRunLeavesOutTheClosingLineEnd) {
    std::vector<ReplayedItem> items = ItemsFromSeed(Seed, 4);
    PrinterHandOvers = 0;
    FakeWritePrinter = Platform.WritePrinter;
    Platform.WritePrinter = BreakingWritePrinter;
    OutputChoice = OutputToPrinter;
    PressKeys(Script({"4\r\r\r"}));

    EXPECT_EQ(StatusOf(GenerationRun), 255);

    EXPECT_EQ(ScreenText(75, 23, 2), "^C");
    EXPECT_EQ(Fake.printerOutput, ItemListFor(items, 4));
}

}  // namespace
