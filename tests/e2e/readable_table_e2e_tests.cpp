// The full-screen program on a pseudo-terminal reading tables kept as readable text: an
// accented item from a .txt table, which wins over the table file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "magicitems_session.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// An item of up to 255 letters at 20 ms and the continue mark's four at 30 ms.
constexpr int ItemWait = TypingWait(255, 20) + TypingWait(4, 30);

TEST(ReadableTableProgram, AnItemComesFromTheTxtTableBesideTheTableFile) {
    fs::path folder = MakeTempFolder("mi-e2e-txt");
    ASSERT_EQ(CopyTableFiles(MAGICITEMS_TABLES_DIR, folder), 36);
    // Every table the item roll reaches, as readable text of one item on every line.
    std::string readable;
    for (int k = 1; k <= 20; ++k) readable += "Épée lisible\n";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        fs::path name = entry.path().filename();
        int number = std::stoi(name.string().substr(5));
        if (number <= 31) WriteFile(folder / name.replace_extension(".TXT"), readable);
    }

    TerminalSession s;
    ASSERT_TRUE(s.Start({MAGICITEMS_BINARY}, folder.string(),
                        {{"MAGICITEMS_PRINTER", "/dev/null/printer"},
                         {"MAGICITEMS_TABLES", ""},
                         {"XDG_DATA_HOME", (folder / "none").string()},
                         {"XDG_DATA_DIRS", (folder / "none").string()}}))
        << s.LastError();
    ASSERT_TRUE(WaitForMenu(s, AnswerWait)) << s.ScreenDump();
    ASSERT_TRUE(StartItemRun(s, "1", 1, TypingWait(33, 40))) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(18, 15, "Item # 1: ", AnswerWait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", ItemWait)) << s.ScreenDump();
    EXPECT_EQ(s.TextAt(29, 15, 12), "Épée lisible") << s.ScreenDump();
    RemoveFolder(folder);
}

}  // namespace
