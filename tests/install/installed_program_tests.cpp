// The program as a game master installs it: `cmake --install` into a home folder's
// ~/.local, then `magicitems` found on PATH and started from an empty folder of their own,
// with no table in sight but those the installation put in its data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared/table_search.h"
#include "magicitems_session.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int Wait = 20000;  // a safety limit, not a measured time

// The environment of a game master whose home is `home` and who has no table folder of
// their own: only the installation's data folder can hold the tables.
std::vector<std::pair<std::string, std::string>> NoTableFolders(const fs::path& home,
                                                                const fs::path& root) {
    return {{"HOME", home.string()},
            {"XDG_DATA_HOME", ""},
            {"XDG_DATA_DIRS", (root / "no-system-data").string()},
            {"MAGICITEMS_TABLES", ""},
            {"MAGICITEMS_PRINTER", "/dev/null/printer"}};
}

// Starts the program with no table folder of the game master's and waits for its main menu.
void StartAtTheMenu(TerminalSession& s, const std::vector<std::string>& argv,
                    const fs::path& folder, const fs::path& home, const fs::path& root) {
    ASSERT_TRUE(s.Start(argv, folder.string(), NoTableFolders(home, root))) << s.LastError();
    ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();
}

// Starts the program, then takes main menu entry 2 up to its question for the number of
// items.
void StartAtTheItemCount(TerminalSession& s, const std::vector<std::string>& argv,
                         const fs::path& folder, const fs::path& home, const fs::path& root) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(s, argv, folder, home, root));
    s.Send(TypedDown);
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(20, 15, "Number of Items to Generate: [  ]", Wait)) << s.ScreenDump();
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override { root = MakeTempFolder("mi-installed"); }
    void TearDown() override { RemoveFolder(root); }

    // `cmake --install` of this build, as a game master would run it.
    void Install(const fs::path& prefix) {
        RunResult install = RunCommand({MI_CMAKE_COMMAND, "--install", MI_BUILD_DIR, "--prefix", prefix.string()});
        ASSERT_EQ(install.status, 0) << install.out << install.err;
        ASSERT_TRUE(fs::exists(prefix / "bin/magicitems"));
        ASSERT_TRUE(fs::exists(prefix / "share/man/man1/magicitems.1.gz"));
        int tables = 0;
        for (const auto& entry : fs::directory_iterator(prefix / "share/magicitems")) {
            tables += entry.path().extension() == ".dat";
        }
        ASSERT_EQ(tables, 36);
    }

    fs::path root;
};

TEST_F(InstalledProgram, StartsFromAnEmptyFolderAndWritesItsItemListThere) {
    if (fs::exists(fs::path(InstalledTablesFolder()) / "table1.dat")) {
        GTEST_SKIP() << "tables installed on this machine in " << InstalledTablesFolder()
                     << " would let the program run even if it missed those of the test";
    }
    fs::path home = root / "home";
    fs::path prefix = home / ".local";
    ASSERT_NO_FATAL_FAILURE(Install(prefix));

    fs::path campaign = root / "campaign";
    fs::create_directory(campaign);
    // Found on PATH as a shell would find it; the tables only through ~/.local/share.
    EnvironmentScope environment;
    environment.Set("PATH", (prefix / "bin").string() + ":" + std::getenv("PATH"));
    TerminalSession s;
    ASSERT_NO_FATAL_FAILURE(StartAtTheItemCount(s, {"magicitems"}, campaign, home, root));
    s.Send("15\r");
    ASSERT_TRUE(s.WaitForText(15, 14, "How would you like to view your list of items ?", Wait));
    s.Send(TypedDown);
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(26, 15, "FileName : [        ]", Wait)) << s.ScreenDump();
    s.Send("Hoard\r");
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait)) << s.ScreenDump();
    s.Send(TypedUp);
    s.Send(TypedUp);
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 15; }, Wait)) << s.ScreenDump();
    s.Send(TypedEnter);
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.exited) << s.ScreenDump();
    EXPECT_EQ(exit.status, 0) << s.ScreenDump();

    // Fifteen items, each a line, in the folder it was started from and nowhere else.
    std::string list = ReadFile(campaign / "Hoard.eld");
    std::vector<std::string> lines = Lines(list, "\r\n");
    EXPECT_EQ(lines.size(), 15u) << list;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); }), 15)
        << list;
    EXPECT_EQ(std::distance(fs::directory_iterator(campaign), fs::directory_iterator()), 1);
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        EXPECT_NE(entry.path().extension(), ".eld") << entry.path();
    }
}

// A table found in no folder stops the program with run-time error 2 as before; once the
// terminal is restored, a line says which table it was and where it was looked for.
TEST_F(InstalledProgram, ATableFoundNowhereIsNamedAfterTheStop) {
    if (fs::exists(fs::path(InstalledTablesFolder()) / "table1.dat")) {
        GTEST_SKIP() << "tables installed on this machine in " << InstalledTablesFolder();
    }
    fs::path prefix = root / "prefix";
    ASSERT_NO_FATAL_FAILURE(Install(prefix));
    // The installation's own tables would be found beside its bin folder.
    fs::remove_all(prefix / "share/magicitems");
    fs::path empty = root / "empty";
    fs::path campaign = root / "campaign";
    fs::create_directory(empty);
    fs::create_directory(campaign);
    TerminalSession s;
    ASSERT_NO_FATAL_FAILURE(StartAtTheMenu(
        s, {(prefix / "bin/magicitems").string(), "--tables", empty.string()}, campaign,
        root / "no-home", root));
    ASSERT_TRUE(StartItemRun(s, "1", 1, Wait)) << s.ScreenDump();
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.exited) << s.ScreenDump();
    EXPECT_EQ(exit.status, 2);
    EXPECT_TRUE(s.WaitForScreenContains("Runtime error 002 at ", Wait)) << s.ScreenDump();

    const std::string& raw = s.RawOutput();
    std::size_t note = raw.find("magicitems: table");
    ASSERT_NE(note, std::string::npos) << raw;
    std::string line = raw.substr(note, raw.find('\n', note) - note);
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^magicitems: table([1-9]|1[0-9]|2[0-6])\.dat )")))
        << line;
    std::string folders = " is in none of the table folders: " + empty.string() +
                          ", the current folder, " + (root / "no-home").string() +
                          "/.local/share/magicitems, " + (root / "no-system-data").string() +
                          "/magicitems, " + (prefix / "bin/tables").string() + ", " +
                          (prefix / "share/magicitems").string() + ", " + InstalledTablesFolder();
    EXPECT_NE(line.find(folders), std::string::npos) << line;
    // Said after the terminal was put back, so it stays below the screen as left.
    EXPECT_LT(raw.rfind("\x1b[?25h"), note);
}

// The programs find the tables that came with them wherever they stand: an installation
// under any prefix (its share/magicitems beside bin) and the build folder (tables beside
// the programs), started from a folder of no tables by a game master with none of their
// own, through a link on PATH too. The same items as from the built tables named.
TEST_F(InstalledProgram, FindsTheTablesThatCameWithItWhereverItStands) {
    if (fs::exists(fs::path(InstalledTablesFolder()) / "table1.dat")) {
        GTEST_SKIP() << "tables installed on this machine in " << InstalledTablesFolder();
    }
    fs::path prefix = root / "opt/magicitems";
    ASSERT_NO_FATAL_FAILURE(Install(prefix));
    fs::path links = root / "links";
    fs::create_directories(links);
    fs::create_symlink(prefix / "bin/magicitems", links / "magicitems");
    fs::path campaign = root / "campaign";
    fs::create_directory(campaign);
    auto environment = NoTableFolders(root / "home", root);
    std::string built = std::string(MI_BUILD_DIR) + "/tables";
    RunResult expected = RunCommand({std::string(MI_BUILD_DIR) + "/magicitems", "--tables", built, "--seed",
                                     "12:34:56.78", "items", "20"}, campaign.string(), "", environment);
    ASSERT_EQ(expected.status, 0) << expected.err;
    struct Layout {
        const char* what;
        std::string program;
        std::string tables;  // the folder `check` names
    };
    const Layout layouts[] = {
        {"installed under a prefix of its own", (prefix / "bin/magicitems").string(),
         (prefix / "share/magicitems").string()},
        {"through a link to it", (links / "magicitems").string(), (prefix / "share/magicitems").string()},
        {"in the build folder", std::string(MI_BUILD_DIR) + "/magicitems", built},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        RunResult got = RunCommand({layout.program, "--seed", "12:34:56.78", "items", "20"}, campaign.string(), "",
                                   environment);
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, expected.out);
        fs::path tool = fs::path(layout.program).parent_path() / "magicitems-tables";
        if (fs::is_symlink(layout.program)) continue;
        RunResult check = RunCommand({tool.string(), "check"}, campaign.string(), "", environment);
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("table7.dat: " + layout.tables + "\n"), std::string::npos) << check.out;
    }
}

}  // namespace
