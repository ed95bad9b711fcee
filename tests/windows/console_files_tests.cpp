// Files on Windows: the item list and the tables as plain files only, device names
// refused, whole lines, the PC's error numbers, the table search path and tables kept as
// readable text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tablefile/table_scramble.h"
#include "platform/batch/streams.h"
#include "platform/shared/kept_file.h"
#include "platform/shared/write_all.h"
#include "platform/shared/table_search.h"
#include "platform/windows/console.h"
#include "platform/windows/files.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
    const char* name;
    bool device;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class DeviceNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceNames, AreKnownWhateverTheirCaseExtensionOrFolder) {
    EXPECT_EQ(IsDeviceName(GetParam().name), GetParam().device) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNames,
    ::testing::Values(NameCase{"CON", true}, NameCase{"con", true}, NameCase{"nul.eld", true},
                      NameCase{"Lpt1", true}, NameCase{"LPT9.txt", true}, NameCase{"com3", true},
                      NameCase{"AUX", true}, NameCase{"prn.eld", true}, NameCase{"NUL .eld", true},
                      NameCase{"C:\\items\\con.eld", true}, NameCase{"CONOUT$", true},
                      NameCase{"LPT0", false}, NameCase{"LPT10", false}, NameCase{"CONS", false},
                      NameCase{"icon.eld", false}, NameCase{"itemlist.eld", false},
                      NameCase{"NULL", false}, NameCase{"con\\items.eld", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "case" + std::to_string(info.index); });

TEST(ErrorNumbers, AreTheOnesDosGives) {
    struct Case {
        int (*map)(DWORD);
        DWORD error;
        int number;
    };
    const Case cases[] = {
        {ErrorNumberForOpen, ERROR_SUCCESS, 0},
        {ErrorNumberForOpen, ERROR_FILE_NOT_FOUND, 2},
        {ErrorNumberForOpen, ERROR_PATH_NOT_FOUND, 3},
        {ErrorNumberForOpen, ERROR_INVALID_NAME, 3},
        {ErrorNumberForOpen, ERROR_TOO_MANY_OPEN_FILES, 4},
        {ErrorNumberForOpen, ERROR_ACCESS_DENIED, 5},
        {ErrorNumberForOpen, ERROR_SHARING_VIOLATION, 5},
        {ErrorNumberForOpen, ERROR_WRITE_PROTECT, 150},
        {ErrorNumberForRead, ERROR_READ_FAULT, 161},
        {ErrorNumberForRead, ERROR_HANDLE_EOF, 100},
        {ErrorNumberForWrite, ERROR_DISK_FULL, 101},
        {ErrorNumberForWrite, ERROR_HANDLE_DISK_FULL, 101},
        {ErrorNumberForWrite, ERROR_WRITE_PROTECT, 150},
        {ErrorNumberForWrite, ERROR_WRITE_FAULT, 160},
        {ErrorNumberForPrinter, ERROR_NOT_READY, 152},
        {ErrorNumberForPrinter, ERROR_FILE_NOT_FOUND, 152},
        {ErrorNumberForPrinter, ERROR_OUT_OF_PAPER, 159},
        {ErrorNumberForPrinter, ERROR_WRITE_FAULT, 160},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map(c.error), c.number) << c.error;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void SetVariable(const char* name, const std::string& value) {
    // An empty value takes the variable out of the environment.
    ASSERT_EQ(_putenv_s(name, value.c_str()), 0);
}

// A fresh folder made current, with the table search's environment set by each test.
class ConsoleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::current_path() / (std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        before = fs::current_path();
        fs::current_path(folder);
        SetVariable("MAGICITEMS_TABLES", "");
        SetVariable("LOCALAPPDATA", "");
        ForgetTablesFolders();
    }
    void TearDown() override {
        fs::current_path(before);
        fs::remove_all(folder);
    }

    fs::path folder, before;
};

TEST_F(ConsoleFiles, TheItemListRefusesDevicesAndFolders) {
    fs::create_directory("saved.eld");
    for (const char* name : {"CON", "nul.eld", "LPT1", "aux.eld", "saved.eld"}) {
        FileHandle handle = -1;
        EXPECT_EQ(WinCreateForWriting(name, &handle), 5) << name;
    }
}

// The catalogue beside the tables: a plain file no larger than a table file, or a reason.
TEST_F(ConsoleFiles, AFileKeptBesideTheTablesIsReadAsATableIsOrRefusedWithWhy) {
    fs::create_directory("folder.tsv");
    WriteAll("large.tsv", std::string(3 + 20 * (255 * 3 + 2) + 1, '#'));
    WriteAll("fits.tsv", "\xEF\xBB\xBF" "7\tring\tRings\r\n");
    struct Case {
        const char* name;
        bool read;
        std::string said;
    };
    const Case cases[] = {
        {"fits.tsv", true, ""},
        {"folder.tsv", false, "it is a folder, not a plain file"},
        {"NUL", false, "it is a device, not a plain file"},
        {"con.tsv", false, "it is a device, not a plain file"},
        {"large.tsv", false, "it is larger than any table file the program can use (more than 15343 bytes)"},
        {"missing.tsv", false, "cannot be read: "},
    };
    for (const Case& c : cases) {
        std::string contents = "left over", why;
        EXPECT_EQ(ReadKeptFile(c.name, &contents, &why), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(contents, ReadAll(c.name));
        } else {
            EXPECT_EQ(contents, "") << c.name;
            EXPECT_EQ(why.rfind(c.said, 0), 0u) << c.name << ": " << why;
        }
    }
}

// The session log would give its records to a device and keep none.
TEST_F(ConsoleFiles, TheLogRefusesDevicesAndFolders) {
    fs::create_directory("logs");
    for (const char* name : {"NUL", "con.jsonl", "LPT1", "logs"}) {
        FileHandle handle = -1;
        int lastByte = 0;
        EXPECT_EQ(OpenForAppending(name, &handle, &lastByte), NotAPlainFile) << name;
        EXPECT_EQ(std::string(LastStreamError()),
                  std::string(name) == "logs" ? "it is a folder, not a plain file" : "it is a device, not a plain file")
            << name;
    }
    FileHandle handle = -1;
    int lastByte = 0;
    ASSERT_EQ(OpenForAppending("session.jsonl", &handle, &lastByte), 0);
    EXPECT_EQ(lastByte, -1);
    EXPECT_EQ(WinCloseFile(handle), 0);
}

TEST_F(ConsoleFiles, TheItemListIsWrittenWholeLinesOverAnOldFileOfAnyCase) {
    WriteAll("items.eld", "an old list, longer than the new one\r\n");
    FileHandle handle = -1;
    ASSERT_EQ(WinCreateForWriting("ITEMS.ELD", &handle), 0);
    const std::string lines[] = {"Potion of healing\r\n", "Ring of warmth\r\n"};
    for (const std::string& line : lines) {
        EXPECT_EQ(WinWriteLine(handle, reinterpret_cast<const std::uint8_t*>(line.data()),
                               static_cast<int>(line.size())), 0);
    }
    EXPECT_EQ(WinCloseFile(handle), 0);
    EXPECT_EQ(ReadAll("items.eld"), lines[0] + lines[1]);
}

// A file that cannot be cut short (another program has it mapped, as an editor or a
// virus scanner may) is a failed save: written over, it would keep the old list's tail.
TEST_F(ConsoleFiles, AnOldListThatCannotBeCutShortIsNotWrittenOver) {
    const std::string old = "an old list of many items, longer than the new one\r\n";
    WriteAll("items.eld", old);
    HANDLE file = CreateFileW(L"items.eld", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // The view keeps the file mapped once the handle that made it is closed; a handle left
    // open would refuse the program's opening for sharing instead.
    CloseHandle(file);

    FileHandle handle = -1;
    int error = WinCreateForWriting("items.eld", &handle);
    if (error == 0) {
        const std::string line = "Ring of warmth\r\n";
        WinWriteLine(handle, reinterpret_cast<const std::uint8_t*>(line.data()), static_cast<int>(line.size()));
        WinCloseFile(handle);
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    EXPECT_EQ(error, 101);
    EXPECT_EQ(ReadAll("items.eld"), old);
}

TEST_F(ConsoleFiles, TablesComeFromTheFirstFolderOfTheSearchThatHasThem) {
    for (const char* sub : {"given", "first", "second", "local\\magicitems"}) fs::create_directories(sub);
    WriteAll("second\\table7.dat", "second");
    WriteAll("local\\magicitems\\table7.dat", "local");
    WriteAll("local\\magicitems\\table8.dat", "local 8");
    WriteAll("table8.dat", "here");
    WriteAll("given\\table9.dat", "given");
    WriteAll("first\\table9.dat", "first");
    AddTablesFolder("given");
    // Empty entries are dropped, not taken for the current folder.
    SetVariable("MAGICITEMS_TABLES", ";first;;second;");
    SetVariable("LOCALAPPDATA", (folder / "local").string());

    std::vector<std::string> folders = TableSearchFolders();
    ASSERT_EQ(folders.size(), 6u);
    EXPECT_EQ(folders[0], "given");
    EXPECT_EQ(folders[1], "first");
    EXPECT_EQ(folders[2], "second");
    EXPECT_EQ(folders[3], ".");
    EXPECT_EQ(folders[4], (folder / "local").string() + "\\magicitems");
    EXPECT_EQ(fs::path(folders[5]).filename(), "tables");

    struct Case {
        const char* name;
        const char* bytes;
    };
    for (const Case& c : {Case{"TABLE7.DAT", "second"}, Case{"table8.dat", "here"},
                          Case{"table9.dat", "given"}}) {
        FileHandle handle = -1;
        ASSERT_EQ(WinOpenForReading(c.name, &handle, nullptr), 0) << c.name;
        std::uint8_t buffer[64];
        int got = 0;
        EXPECT_EQ(WinReadBytes(handle, buffer, sizeof buffer, &got), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(got)), c.bytes) << c.name;
        EXPECT_EQ(WinCloseFile(handle), 0);
    }
}

TEST_F(ConsoleFiles, TheTablesBesideTheProgramAreLookedInLast) {
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    EXPECT_EQ(fs::path(InstalledTablesFolder()), fs::path(program).parent_path() / "tables");
    EXPECT_EQ(TableSearchFolders().back(), InstalledTablesFolder());
}

TEST_F(ConsoleFiles, AMissingTableIsError2AndAFolderUnderItsNameError5) {
    FileHandle handle = -1;
    std::string foundAt;
    EXPECT_EQ(WinOpenForReading("table30.dat", &handle, &foundAt), 2);
    EXPECT_EQ(foundAt, "table30.dat");  // found nowhere: opened as named
    fs::create_directory("table30.dat");
    EXPECT_EQ(WinOpenForReading("table30.dat", &handle, nullptr), 5);
}

std::string StoredLine(const std::string& cp437) {
    std::string stored;
    for (char c : cp437) stored += static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(c)));
    return stored + "\r\n";
}

TEST_F(ConsoleFiles, AReadableTableIsReadAsTheTableFileItStandsFor) {
    fs::create_directory("earlier");
    WriteAll("table7.dat", "the table file");
    // A byte order mark, a CR LF and an LF line end, and a name in another letter case.
    WriteAll("Table7.TXT", "\xEF\xBB\xBF" "Épée de Zürich\r\nRing\n");
    WriteAll("table8.dat", "here");
    WriteAll("table8.txt", "Dague\n");
    WriteAll("earlier\\table8.dat", "earlier");
    SetVariable("MAGICITEMS_TABLES", "earlier");

    struct Case {
        const char* name;
        const char* foundAt;
        std::string bytes;
    };
    // É, é and ü are 0x90, 0x82 and 0x81 in code page 437.
    const Case cases[] = {
        {"table7.dat", "./table7.txt", StoredLine("\x90p\x82" "e de Z\x81rich") + StoredLine("Ring")},
        {"table8.dat", "earlier\\table8.dat", "earlier"},
    };
    // Opened more often than tables can be open at once, so that one not let go of on
    // closing would show.
    for (int round = 0; round < 10; ++round) {
        for (const Case& c : cases) {
            FileHandle handle = -1;
            std::string foundAt;
            ASSERT_EQ(WinOpenForReading(c.name, &handle, &foundAt), 0) << c.name << " round " << round;
            EXPECT_EQ(foundAt, c.foundAt);
            // In small reads, as the program reads a table, to its end.
            std::string bytes;
            std::uint8_t buffer[5];
            int got = 0;
            do {
                ASSERT_EQ(WinReadBytes(handle, buffer, sizeof buffer, &got), 0);
                bytes.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(got));
            } while (got > 0);
            EXPECT_EQ(bytes, c.bytes) << c.name;
            EXPECT_EQ(WinCloseFile(handle), 0);
        }
    }
}

// As many tables open at once as a PC's program could have: one more is error 4, and
// closing one makes room again.
TEST_F(ConsoleFiles, SixteenFilesAreOpenAtOnceAndTheNextIsError4) {
    WriteAll("table7.dat", "a table");
    std::vector<FileHandle> open;
    for (int i = 0; i < 16; ++i) {
        FileHandle handle = -1;
        ASSERT_EQ(WinOpenForReading("table7.dat", &handle, nullptr), 0) << "file " << i + 1;
        open.push_back(handle);
    }
    FileHandle handle = -1;
    EXPECT_EQ(WinOpenForReading("table7.dat", &handle, nullptr), 4);
    EXPECT_EQ(WinCreateForWriting("items.eld", &handle), 4);
    EXPECT_EQ(WinCloseFile(open.back()), 0);
    open.pop_back();
    ASSERT_EQ(WinOpenForReading("table7.dat", &handle, nullptr), 0);
    open.push_back(handle);
    for (FileHandle h : open) EXPECT_EQ(WinCloseFile(h), 0);
}

// The table tool's writes: a write that takes a single byte has written it, not found a
// full disk.
TEST_F(ConsoleFiles, AWriteOfOneByteIsWritten) {
    int fd = _open("one.txt", _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0666);
    ASSERT_GE(fd, 0);
    for (const char* bytes : {"x", "\n", "two"}) {
        std::size_t written = 99;
        EXPECT_EQ(::WriteAll(fd, bytes, std::strlen(bytes), &written), 0) << bytes;
        EXPECT_EQ(written, std::strlen(bytes)) << bytes;
    }
    _close(fd);
    EXPECT_EQ(ReadAll("one.txt"), "x\ntwo");
}

}  // namespace
