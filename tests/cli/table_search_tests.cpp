// The table search: which folder a table is read from, as a table of cases over one set of
// folders standing for every place of the search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared/table_search.h"
#include "platform/posix/files.h"
#include "tests/cli/environment_scope.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class TableSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempFolder("mi-search");
        // Others may look in, for the case run as a user without privileges.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        previous = fs::current_path();
        ForgetTablesFolders();
    }
    void TearDown() override {
        ForgetTablesFolders();
        fs::current_path(previous);
        std::error_code ignored;
        for (auto& entry : fs::recursive_directory_iterator(root, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        RemoveFolder(root);
    }

    // Every place of the search, each a folder of its own under `root`.
    void SetUpEveryPlace(EnvironmentScope& environment) {
        for (const char* folder : {"cli1", "cli2", "env1", "env2", "here", "home/magicitems",
                                   "dirs1/magicitems", "dirs2/magicitems"}) {
            fs::create_directories(root / folder);
        }
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::others_read |
                                              fs::perms::others_exec);
        }
        AddTablesFolder((root / "missing").c_str());  // a folder that does not exist
        AddTablesFolder((root / "cli1").c_str());
        AddTablesFolder((root / "cli2").c_str());
        environment.Set("MAGICITEMS_TABLES", (root / "env1").string() + ":" + (root / "env2").string());
        environment.Set("XDG_DATA_HOME", (root / "home").string());
        environment.Set("XDG_DATA_DIRS", (root / "dirs1").string() + ":" + (root / "dirs2").string());
        fs::current_path(root / "here");
    }

    void Put(const std::string& folder, const std::string& name) {
        std::ofstream(root / folder / name) << folder;
        fs::permissions(root / folder / name, fs::perms::owner_all | fs::perms::others_read);
    }

    // Where "table7.dat" is found, relative to `root`: "" when nowhere.
    std::string FoundUnderRoot() {
        std::string path = FindTableFile("table7.dat");
        if (path.empty()) return "";
        if (path.rfind("./", 0) == 0) return "here/" + path.substr(2);
        std::string prefix = root.string() + "/";
        return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "outside: " + path;
    }

    fs::path root;
    fs::path previous;
};

// The folders of the tables that came with the program, here the test program: `tables`
// beside it and `share/magicitems` beside its folder, each as the note names it.
std::vector<std::string> ProgramFolders() {
    fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    return {(folder / "tables").string(), (folder.parent_path() / "share/magicitems").string()};
}

std::string ProgramFoldersNamed() {
    std::vector<std::string> folders = ProgramFolders();
    return folders[0] + ", " + folders[1] + ", ";
}

struct SearchCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // folder, name on disk
    std::string expected;                                    // folder/name, or "" for none
};

TEST_F(TableSearchTest, TheFirstFolderThatHasTheTableWins) {
    const SearchCase cases[] = {
        {"only in the last XDG data folder", {{"dirs2/magicitems", "table7.dat"}},
         "dirs2/magicitems/table7.dat"},
        {"in both XDG data folders", {{"dirs2/magicitems", "table7.dat"}, {"dirs1/magicitems", "table7.dat"}},
         "dirs1/magicitems/table7.dat"},
        {"the user's data folder before the system's",
         {{"dirs1/magicitems", "table7.dat"}, {"home/magicitems", "table7.dat"}},
         "home/magicitems/table7.dat"},
        {"the current folder before the data folders",
         {{"home/magicitems", "table7.dat"}, {"here", "table7.dat"}}, "here/table7.dat"},
        {"MAGICITEMS_TABLES before the current folder, in its order",
         {{"here", "table7.dat"}, {"env2", "table7.dat"}, {"env1", "table7.dat"}},
         "env1/table7.dat"},
        {"the second of MAGICITEMS_TABLES", {{"here", "table7.dat"}, {"env2", "table7.dat"}},
         "env2/table7.dat"},
        {"--tables before everything, the first given first, past one that does not exist",
         {{"env1", "table7.dat"}, {"cli2", "table7.dat"}, {"cli1", "table7.dat"}},
         "cli1/table7.dat"},
        {"a name in other letter case", {{"home/magicitems", "TABLE7.DAT"}},
         "home/magicitems/TABLE7.DAT"},
        {"other letter case in an earlier folder still wins",
         {{"here", "table7.dat"}, {"cli2", "Table7.Dat"}}, "cli2/Table7.Dat"},
        {"the exact name before another case in the same folder",
         {{"env1", "TABLE7.DAT"}, {"env1", "table7.dat"}}, "env1/table7.dat"},
        {"another table does not stand in", {{"cli1", "table17.dat"}, {"here", "table7.dat.bak"}}, ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentScope environment;
        fs::current_path(previous);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path(), ignored);
        ForgetTablesFolders();
        SetUpEveryPlace(environment);
        for (const auto& [folder, name] : c.files) Put(folder, name);

        EXPECT_EQ(FoundUnderRoot(), c.expected);

        // What the program's own open makes of it: the file found, or error 2 as before.
        FileHandle handle = -1;
        std::string foundAt;
        int error = UnixOpenForReading("table7.dat", &handle, &foundAt);
        // The open says where it found the file, for whoever tells where an item came from.
        EXPECT_EQ(foundAt, c.expected.empty() ? std::string("table7.dat") : FindTableFile("table7.dat"));
        if (c.expected.empty()) {
            EXPECT_EQ(error, 2);
        } else {
            ASSERT_EQ(error, 0);
            char first[64] = {};
            int got = 0;
            EXPECT_EQ(UnixReadBytes(handle, reinterpret_cast<std::uint8_t*>(first),
                                    sizeof first - 1, &got), 0);
            EXPECT_EQ(UnixCloseFile(handle), 0);
            EXPECT_GT(got, 0);
            EXPECT_EQ(c.expected.rfind(first, 0), 0u) << "read from " << first;
        }
    }
}

// What WriteMissingTableNote writes now.
std::string MissingTableNote() {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    WriteMissingTableNote(ends[1]);
    close(ends[1]);
    std::string note;
    char buffer[512];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) note.append(buffer, got);
    close(ends[0]);
    return note;
}

// A folder the user may not read is passed over, not taken for one without the table and
// not a stop; when no other folder has the table, the note says which could not be read.
// Root reads every folder, so the search runs in a child that has given up root for
// "nobody"; run without root, it needs no child.
TEST_F(TableSearchTest, AnUnreadableFolderIsPassedOver) {
    EnvironmentScope environment;
    SetUpEveryPlace(environment);
    Put("cli1", "table7.dat");
    Put("env1", "table7.dat");
    fs::permissions(root / "cli1", fs::perms::none);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string found = FoundUnderRoot() + "\n";
        found += FindTableFile("table8.dat") + "\n";
        found += MissingTableNote();
        ssize_t written = write(pipeEnds[1], found.data(), found.size());
        _exit(written == static_cast<ssize_t>(found.size()) ? 0 : 4);
    }
    close(pipeEnds[1]);
    std::string found;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) found.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "3: could not become nobody";
    std::string r = root.string();
    EXPECT_EQ(found, "env1/table7.dat\n\nmagicitems: table8.dat: " + r +
                         "/cli1 could not be read, and the table is in none of the other folders: " +
                         r + "/missing, " + r + "/cli2, " + r + "/env1, " + r + "/env2, the current folder, " +
                         r + "/home/magicitems, " + r + "/dirs1/magicitems, " + r + "/dirs2/magicitems, " +
                         ProgramFoldersNamed() + InstalledTablesFolder() + "\n");
}

// A link to nothing named like a table is no table: it cannot hide a good copy in a later
// folder, and where no folder has one, the note names the folders.
TEST_F(TableSearchTest, ALinkToNothingIsPassedOverAsAMissingFile) {
    struct LinkCase {
        const char* what;
        std::string link;  // folder/name of the dangling link
        std::vector<std::pair<std::string, std::string>> files;
        std::string expected;
    };
    const LinkCase cases[] = {
        {"the exact name, a good copy later", "cli1/table7.dat", {{"env1", "table7.dat"}}, "env1/table7.dat"},
        {"another letter case, a good copy later", "cli1/TABLE7.DAT", {{"here", "table7.dat"}}, "here/table7.dat"},
        {"beside a good copy in other case", "cli2/table7.dat", {{"cli2", "Table7.dat"}}, "cli2/Table7.dat"},
        {"no good copy anywhere", "cli1/table7.dat", {}, ""},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentScope environment;
        fs::current_path(previous);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path(), ignored);
        ForgetTablesFolders();
        SetUpEveryPlace(environment);
        fs::create_symlink(root / "gone", root / c.link);
        for (const auto& [folder, name] : c.files) Put(folder, name);

        EXPECT_EQ(FoundUnderRoot(), c.expected);
        std::string note = MissingTableNote();
        if (c.expected.empty()) {
            EXPECT_EQ(note.rfind("magicitems: table7.dat is in none of the table folders: " +
                                     root.string() + "/missing, ", 0), 0u) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
}

TEST_F(TableSearchTest, ATableFoundNowhereLeavesANoteNamingEachFolderOnce) {
    EnvironmentScope environment;
    SetUpEveryPlace(environment);
    AddTablesFolder((root / "cli1").c_str());  // given twice
    ASSERT_EQ(FindTableFile("table7.dat"), "");
    std::string r = root.string();
    EXPECT_EQ(MissingTableNote(),
              "magicitems: table7.dat is in none of the table folders: " + r + "/missing, " + r +
                  "/cli1, " + r + "/cli2, " + r + "/env1, " + r + "/env2, the current folder, " + r +
                  "/home/magicitems, " + r + "/dirs1/magicitems, " + r + "/dirs2/magicitems, " +
                  ProgramFoldersNamed() + InstalledTablesFolder() + "\n");
    // Found the next time: nothing is left to say.
    Put("here", "table7.dat");
    ASSERT_EQ(FindTableFile("table7.dat"), "./table7.dat");
    EXPECT_EQ(MissingTableNote(), "");
}

struct FolderListCase {
    const char* what;
    std::map<std::string, std::optional<std::string>> environment;
    std::vector<std::string> expected;  // before the program's own folders
};

TEST_F(TableSearchTest, TheFolderListFromTheEnvironment) {
    const FolderListCase cases[] = {
        {"nothing set but HOME: the XDG defaults",
         {{"MAGICITEMS_TABLES", std::nullopt}, {"XDG_DATA_HOME", std::nullopt},
          {"XDG_DATA_DIRS", std::nullopt}, {"HOME", "/h"}},
         {".", "/h/.local/share/magicitems", "/usr/local/share/magicitems", "/usr/share/magicitems"}},
        {"empty values count as unset, and no HOME means no user folder",
         {{"MAGICITEMS_TABLES", ""}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", ""}, {"HOME", std::nullopt}},
         {".", "/usr/local/share/magicitems", "/usr/share/magicitems"}},
        {"empty entries dropped; relative XDG entries ignored, as XDG asks",
         {{"MAGICITEMS_TABLES", "mine::/srv/tables/:"}, {"XDG_DATA_HOME", "relative"},
          {"XDG_DATA_DIRS", "/opt/share/:relative:/x"}, {"HOME", "/h/"}},
         {"mine", "/srv/tables/", ".", "/h/.local/share/magicitems", "/opt/share/magicitems",
          "/x/magicitems"}},
    };
    for (const FolderListCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentScope environment;
        for (const auto& [name, value] : c.environment) environment.Set(name.c_str(), value);
        std::vector<std::string> expected = c.expected;
        for (const std::string& folder : ProgramFolders()) expected.push_back(folder);
        expected.push_back(InstalledTablesFolder());
        EXPECT_EQ(TableSearchFolders(), expected);
    }
    EXPECT_EQ(fs::path(InstalledTablesFolder()).filename(), "magicitems");
    EXPECT_TRUE(fs::path(InstalledTablesFolder()).is_absolute());
}

}  // namespace
