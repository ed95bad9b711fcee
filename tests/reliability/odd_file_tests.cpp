// Odd files where the program expects a table, an item list file or a printer: each is
// refused or waited for in a way Ctrl-C can always end, and nothing is written elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/files.h"
#include "magicitems_session.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int Wait = 5000;  // a safety limit, not a measured time

// A folder of its own with a copy of the tables.
std::string CopyOfTables() { return FolderWithTables(MAGICITEMS_TABLES_DIR, "mi-odd").string(); }

enum class Kind { Fifo, LinkToDevZero, Folder, Socket, DanglingLink };

// Puts an odd thing of the kind under `path`; false if it could not be made.
bool MakeOdd(Kind kind, const std::string& path, std::vector<int>& sockets) {
    switch (kind) {
        case Kind::Fifo: return mkfifo(path.c_str(), 0666) == 0;
        case Kind::LinkToDevZero: return symlink("/dev/zero", path.c_str()) == 0;
        case Kind::Folder: return mkdir(path.c_str(), 0777) == 0;
        case Kind::DanglingLink: return symlink((path + ".gone").c_str(), path.c_str()) == 0;
        case Kind::Socket: {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
            std::strcpy(address.sun_path, path.c_str());
            sockets.push_back(fd);
            return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                   listen(fd, 1) == 0;
        }
    }
    return false;
}

// Ends the program with Ctrl-C if it is still there, and says how it ended.
ExitStatus EndWithCtrlC(TerminalSession& s) {
    if (s.Running()) s.Send("\x03");
    return s.WaitExit(Wait);
}

TEST(OddFiles, ATableThatIsNoPlainFileStopsTheRollAtOnce) {
    struct Case {
        Kind kind;
        int error;
        const char* what;
    };
    const Case cases[] = {
        {Kind::Fifo, 5, "a FIFO"},
        {Kind::LinkToDevZero, 5, "a link to /dev/zero"},
        {Kind::Folder, 5, "a folder"},
        {Kind::Socket, 5, "a socket"},
        {Kind::DanglingLink, 2, "a dangling link"},
    };
    for (const Case& c : cases) {
        std::string folder = CopyOfTables();
        std::vector<int> sockets;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string path = entry.path().string();
            fs::remove(path);
            ASSERT_TRUE(MakeOdd(c.kind, path, sockets)) << c.what << ": " << path;
        }
        TerminalSession s;
        // A copy with no tables beside it, so that a table passed over is found nowhere.
        ASSERT_TRUE(s.Start({MI_LONE_MAGICITEMS}, folder, {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
        ASSERT_TRUE(WaitForMenu(s, Wait));
        ASSERT_TRUE(StartItemRun(s, "1", 1, Wait)) << c.what << "\n" << s.ScreenDump();
        std::string expected = "Runtime error 00" + std::to_string(c.error) + " at ";
        bool stopped = s.WaitForScreenContains(expected, Wait);
        ExitStatus exit = EndWithCtrlC(s);
        EXPECT_TRUE(stopped) << c.what << "\n" << s.ScreenDump();
        EXPECT_TRUE(exit.exited) << c.what;
        EXPECT_EQ(exit.status, c.error) << c.what;
        EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios())) << c.what;
        for (int fd : sockets) close(fd);
        fs::remove_all(folder);
    }
}

// Generates three items to the file Loot.eld, whatever stands under that name.
ExitStatus RunToLoot(TerminalSession& s, const std::string& folder) {
    if (!s.Start({MAGICITEMS_BINARY}, folder, {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}) ||
        !WaitForMenu(s, Wait)) {
        return {};
    }
    if (!StartItemRun(s, "3", 2, Wait) || !s.WaitForText(26, 15, "FileName : [        ]", Wait)) {
        return {};
    }
    s.Send("Loot\r");
    // Either a stop, or the menu back after the run.
    s.WaitUntil([&] {
        return !s.Running() || HighlightedRow(s) == 13;
    }, Wait);
    return EndWithCtrlC(s);
}

TEST(OddFiles, TheItemListFileIsNeverWrittenThroughALinkNorIntoANonPlainFile) {
    struct Case {
        const char* what;
        bool (*make)(const std::string& loot, const std::string& outside);
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const std::string& loot, const std::string& outside) {
             std::ofstream(outside) << "keep";
             return symlink(outside.c_str(), loot.c_str()) == 0;
         }},
        {"a dangling link",
         [](const std::string& loot, const std::string& outside) {
             return symlink(outside.c_str(), loot.c_str()) == 0;
         }},
        {"a FIFO nobody reads",
         [](const std::string& loot, const std::string&) { return mkfifo(loot.c_str(), 0666) == 0; }},
        {"a folder",
         [](const std::string& loot, const std::string&) { return mkdir(loot.c_str(), 0777) == 0; }},
    };
    for (const Case& c : cases) {
        std::string folder = CopyOfTables();
        std::string outsideFolder = CopyOfTables();
        std::string outside = outsideFolder + "/victim.txt";
        ASSERT_TRUE(c.make(folder + "/Loot.eld", outside)) << c.what;
        TerminalSession s;
        ExitStatus exit = RunToLoot(s, folder);
        EXPECT_TRUE(exit.exited) << c.what << "\n" << s.ScreenDump();
        EXPECT_EQ(exit.status, 5) << c.what << "\n" << s.ScreenDump();
        EXPECT_TRUE(s.WaitForScreenContains("Runtime error 005 at ", Wait)) << c.what;
        EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios())) << c.what;
        if (fs::exists(outside)) {
            EXPECT_EQ(ReadFile(outside), "keep") << c.what;
        }
        if (std::string(c.what) == "a dangling link") {
            EXPECT_FALSE(fs::exists(outside)) << c.what;
        }
        fs::remove_all(folder);
        fs::remove_all(outsideFolder);
    }
}

TEST(OddFiles, AFifoWithAReaderIsRefusedAndAPlainFileIsReplaced) {
    {
        std::string folder = CopyOfTables();
        std::string loot = folder + "/Loot.eld";
        ASSERT_EQ(mkfifo(loot.c_str(), 0666), 0);
        int reader = open(loot.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        TerminalSession s;
        ExitStatus exit = RunToLoot(s, folder);
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 5) << s.ScreenDump();
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0);  // nothing was written into it
        close(reader);
        fs::remove_all(folder);
    }
    {
        std::string folder = CopyOfTables();
        std::ofstream(folder + "/loot.ELD") << std::string(5000, '\0');  // no item holds a 0
        TerminalSession s;
        ExitStatus exit = RunToLoot(s, folder);
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 255) << s.ScreenDump();  // ended by the test in the menu
        std::string list = ReadFile(folder + "/loot.ELD");
        EXPECT_EQ(list.find('\0'), std::string::npos) << list;
        EXPECT_EQ(Lines(list, "\r\n").size(), 3u) << list;
        fs::remove_all(folder);
    }
}

// Starts a printer run of 20 items and returns once the program waits on the printer.
bool PrinterRunWaiting(TerminalSession& s, const std::string& folder, const std::string& printer) {
    if (!s.Start({MAGICITEMS_BINARY}, folder, {{"MAGICITEMS_PRINTER", printer}}) || !WaitForMenu(s, Wait)) {
        return false;
    }
    if (!StartItemRun(s, "20", 3, Wait)) return false;
    // The prompt is typed at 50 ms a letter; these are its first 38.
    if (!s.WaitForScreenContains("Press enter when your printer is ready", TypingWait(38, 50))) {
        return false;
    }
    s.Send("\r");
    if (!s.WaitUntil([&] { return WaitsOnThePrinter(s.Pid()); }, Wait)) return false;
    s.Pump(100);
    return WaitsOnThePrinter(s.Pid());
}

// A printer run in a folder of its own, the program waiting on a printer that takes nothing.
class StuckPrinterRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(printer.reader, 0);
        ASSERT_TRUE(PrinterRunWaiting(s, folder, printer.path)) << s.ScreenDump();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder = CopyOfTables();
    StuckPrinter printer{folder};
    TerminalSession s;
};

TEST_F(StuckPrinterRun, CtrlCEndsTheProgramWhileThePrinterTakesNoMore) {
    s.Send("\x03");
    ExitStatus exit = s.WaitExit(Wait);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 255);
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
    if (s.Running()) s.Kill(SIGKILL);
}

TEST_F(StuckPrinterRun, ASlowPrinterIsWaitedForAndGetsEveryLine) {
    // The printer takes lines again, a little at a time.
    std::string printed;
    ASSERT_TRUE(s.WaitUntil([&] {
        char bytes[256];
        ssize_t n = read(printer.reader, bytes, sizeof bytes);
        if (n > 0) printed.append(bytes, static_cast<std::size_t>(n));
        return HighlightedRow(s) == 13;  // the run is over: the menu is back
    }, Wait)) << s.ScreenDump();
    char bytes[4096];
    for (ssize_t n; (n = read(printer.reader, bytes, sizeof bytes)) > 0;) {
        printed.append(bytes, static_cast<std::size_t>(n));
    }
    ASSERT_GE(printed.size(), printer.filled);
    std::string lines = printed.substr(printer.filled);
    EXPECT_EQ(Lines(lines, "\r\n").size(), 21u) << lines;  // twenty items and the run's closing line end
    EXPECT_EQ(lines.find('\0'), std::string::npos);
    EXPECT_TRUE(s.Running());
}

}  // namespace

namespace {

// A table that grows while it is read, as one another program keeps appending to: the read
// ends at the size the file had when it was opened.
TEST(OddFiles, ATableReadEndsAtTheSizeItHadWhenOpened) {
    std::string folder = MakeTempFolder("mi-grow").string();
    std::string path = folder + "/table7.dat";
    std::ofstream(path, std::ios::binary) << std::string(1000, 'a');
    FileHandle handle = -1;
    ASSERT_EQ(UnixOpenForReading(path.c_str(), &handle, nullptr), 0);
    int appender = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appender, 0);
    const std::string more(512, 'b');
    long total = 0;
    for (int reads = 0; reads < 100; ++reads) {
        ASSERT_EQ(write(appender, more.data(), more.size()), static_cast<ssize_t>(more.size()));
        std::uint8_t buffer[300];
        int got = -1;
        ASSERT_EQ(UnixReadBytes(handle, buffer, sizeof buffer, &got), 0);
        if (got == 0) break;
        total += got;
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(UnixCloseFile(handle), 0);
    close(appender);
    fs::remove_all(folder);
}

}  // namespace
