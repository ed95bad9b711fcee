// The Windows console program, started under wine on a pseudo-terminal and read through
// a terminal emulator, against the terminal program with the same seed and keys: the
// same cells in the same colours at every step, the same exit statuses, the same files
// and the same batch output bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "magicitems_session.h"
#include "platform/dos_colours.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int Wait = AnswerWait;
// Wine's start, with its prefix already made, takes a few seconds on a loaded machine.
constexpr int StartWait = 3 * 10000;
constexpr int FarewellWait = TypingWait(35, 130, 1000);
constexpr int ItemWait = TypingWait(255, 20) + TypingWait(4, 30);
constexpr int SheetWait = TypingWait(9 * 80, 20) + TypingWait(4, 30);
constexpr const char* Seed = "12:34:56.78";

// The Windows build under test: the one the Windows preset's ctest names in
// MI_WINDOWS_BUILD, else the one this program was configured with.
std::string WindowsBuild() {
    const char* given = std::getenv("MI_WINDOWS_BUILD");
    return given != nullptr && *given != '\0' ? given : MI_WINDOWS_BUILD_DEFAULT;
}
std::string WindowsProgram() { return WindowsBuild() + "/magicitems.exe"; }

// Every variable the table search, the printer and wine read, so that neither the shell
// nor an installed package changes a result. No printer is a path below a device, which
// no one can make, not even root: a folder such as /nonexistent may well be there (wine
// makes its menu folders under XDG_DATA_HOME), and a printer file in it would take the
// lines.
std::vector<std::pair<std::string, std::string>> Environment() {
    return {{"MAGICITEMS_TABLES", ""},
            {"XDG_DATA_HOME", "/nonexistent/magicitems-tests"},
            {"XDG_DATA_DIRS", "/nonexistent/magicitems-tests"},
            {"LOCALAPPDATA", "Z:\\nonexistent\\magicitems-tests"},
            {"MAGICITEMS_PRINTER", "/dev/null/printer"},
            {"WINEPREFIX", WindowsBuild() + "/wine"},
            {"WINEDEBUG", "-all"},
            {"LANG", "C.UTF-8"}};
}

// A path of this machine as a Windows program is given it: wine shows the root as Z:.
std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

// The two programs side by side, each in a folder of its own; each is a copy with no
// tables beside it, so that it reads only what its folder holds. The Windows one is started from cmd, in a console the user opened, which
// the program leaves as it ends; `ownConsole` starts it alone, as Explorer does, in a
// console that is its own.
struct Pair {
    explicit Pair(bool withTables) {
        for (fs::path* folder : {&unixFolder, &windowsFolder}) {
            *folder = withTables ? FolderWithTables(MI_BUILT_TABLES_DIR, "mi-wine")
                                 : MakeTempFolder("mi-wine");
        }
        programFolder = MakeTempFolder("mi-wine-program");
        fs::copy_file(WindowsProgram(), programFolder / "magicitems.exe");
    }
    ~Pair() {
        unix.Kill(9);
        windows.Kill(9);
        for (const fs::path& folder : {unixFolder, windowsFolder, programFolder}) RemoveFolder(folder);
    }

    // `printer`, when given, is a file of that name in each program's folder.
    bool Start(const std::string& printer = "", bool ownConsole = false) {
        auto unixEnvironment = Environment(), windowsEnvironment = Environment();
        if (!printer.empty()) {
            unixEnvironment.emplace_back("MAGICITEMS_PRINTER", (unixFolder / printer).string());
            windowsEnvironment.emplace_back("MAGICITEMS_PRINTER", (windowsFolder / printer).string());
        }
        return unix.Start({MI_LONE_MAGICITEMS, "--seed", Seed}, unixFolder.string(), unixEnvironment) &&
               windows.Start(ownConsole ? std::vector<std::string>{MI_WINE, (programFolder / "magicitems.exe").string(),
                                                                   "--seed", Seed}
                                        : std::vector<std::string>{MI_WINE, "cmd", "/c",
                                                                   WindowsPath(programFolder / "magicitems.exe"),
                                                                   "--seed", Seed},
                             windowsFolder.string(), windowsEnvironment);
    }
    void Send(std::string_view keys) {
        unix.Send(keys);
        windows.Send(keys);
    }
    bool Both(const std::function<bool(TerminalSession&)>& step) { return step(unix) && step(windows); }
    bool WaitForText(int column, int row, std::string_view text, int timeout) {
        return Both([&](TerminalSession& s) { return s.WaitForText(column, row, text, timeout); });
    }
    bool WaitForHighlight(int row) {
        return Both([&](TerminalSession& s) {
            return s.WaitUntil([&] { return HighlightedRow(s) == row; }, Wait);
        });
    }

    TerminalSession unix, windows;
    fs::path unixFolder, windowsFolder, programFolder;
};

// A cell's colours as DOS numbers. Wine's console sends its default colours, light grey
// on black, as the terminal's defaults.
CellInfo Plain(CellInfo cell) {
    cell.fg = cell.fg == DefaultColour ? ColourLightGrey : AnsiToDos(cell.fg);
    cell.bg = cell.bg == DefaultColour ? ColourBlack : AnsiToDos(cell.bg);
    return cell;
}

// The menu on screen, and the terminal in raw mode: wine's console takes the terminal
// over only once the program waits for keys, and a key typed before that is turned into
// a line by the terminal, its Enter into a line feed.
bool WaitForMenuUnderWine(TerminalSession& s) {
    return WaitForMenu(s, StartWait) &&
           s.WaitUntil([&] { return (s.MasterTermios().c_lflag & ICANON) == 0; }, Wait);
}

// The terminal given back as wine found it. Wine's console outlives the program it
// serves and puts the modes back only as it lets go of the terminal, a moment after the
// program has ended.
bool ModesGivenBack(TerminalSession& s) {
    return s.WaitUntil([&] { return SameModes(s.MasterTermios(), s.InitialTermios()); }, Wait);
}

// The cells that differ in their character or colours, the first few of them, as text.
std::string Differences(const TerminalSession& a, const TerminalSession& b, int lastRow = 25) {
    std::string found;
    int count = 0;
    for (int row = 1; row <= lastRow; ++row) {
        for (int column = 1; column <= 80; ++column) {
            CellInfo x = Plain(a.Cell(column, row)), y = Plain(b.Cell(column, row));
            if (x.ch == y.ch && x.fg == y.fg && x.bg == y.bg) {
                continue;
            }
            if (++count <= 8) {
                // Appended piece by piece: the one long sum trips g++ 12's false -Wrestrict at -O3.
                found += "(";
                found += std::to_string(column) + "," + std::to_string(row);
                found += ") U+";
                found += std::to_string(static_cast<unsigned>(x.ch)) + " " + std::to_string(x.fg) + "/" +
                         std::to_string(x.bg);
                found += " against U+";
                found += std::to_string(static_cast<unsigned>(y.ch)) + " " + std::to_string(y.fg) + "/" +
                         std::to_string(y.bg);
                found += "\n";
            }
        }
    }
    if (count > 8) found += std::to_string(count - 8) + " more\n";
    return found;
}

#define EXPECT_SAME_SCREENS(pair, step, ...)                                                  \
    EXPECT_EQ(Differences((pair).unix, (pair).windows __VA_OPT__(,) __VA_ARGS__), "")          \
        << step << "\n" << (pair).unix.ScreenDump() << "against\n" << (pair).windows.ScreenDump()

TEST(WindowsConsole, ShowsWhatTheTerminalProgramShows) {
    Pair p(true);
    ASSERT_TRUE(p.Start()) << p.windows.LastError();
    ASSERT_TRUE(WaitForMenu(p.unix, Wait));
    ASSERT_TRUE(WaitForMenuUnderWine(p.windows)) << p.windows.ScreenDump();
    // Not the cursor's visibility: wine's console shows the terminal's cursor after every
    // update, whatever the program asked for.
    EXPECT_SAME_SCREENS(p, "the title");

    // The level roll for level 6: Right, Right and Down from level 1 in the picker.
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(27, 12, "Please Select your Level:", Wait))
        << p.unix.ScreenDump() << "against\n" << p.windows.ScreenDump();
    p.Send(TypedRight);
    p.Send(TypedRight);
    p.Send(TypedDown);
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(30, 14, "    for Level 6 PC", Wait)) << p.windows.ScreenDump();
    ASSERT_TRUE(p.WaitForText(75, 23, "<CR>", TypingWait(4, 200) + TypingWait(4, 30)));
    EXPECT_SAME_SCREENS(p, "the level roll");

    // Three items on screen.
    p.Send(TypedDown);
    ASSERT_TRUE(p.WaitForHighlight(13));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(20, 15, "Number of Items to Generate: [  ]", TypingWait(33, 40)));
    p.Send("3\r");
    ASSERT_TRUE(p.WaitForText(30, 16, "   On  Screen    ", Wait));
    p.Send(TypedEnter);
    for (int item = 1; item <= 3; ++item) {
        std::string label = "Item # " + std::to_string(item) + ": ";
        ASSERT_TRUE(p.WaitForText(18, 15, label, Wait)) << p.windows.ScreenDump();
        ASSERT_TRUE(p.WaitForText(75, 23, "<CR>", ItemWait));
        EXPECT_SAME_SCREENS(p, label);
        p.Send("x");
    }
    ASSERT_TRUE(p.WaitForHighlight(13)) << p.windows.ScreenDump();

    // A weapon sheet.
    p.Send(TypedDown);
    ASSERT_TRUE(p.WaitForHighlight(14));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(20, 15, "Number of Weapons to Generate: [  ]", TypingWait(35, 40)));
    p.Send("1\r");
    ASSERT_TRUE(p.WaitForText(30, 16, "   On  Screen    ", Wait));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(3, 15, "Weapon # 1: ", Wait));
    ASSERT_TRUE(p.WaitForText(75, 23, "<CR>", SheetWait)) << p.windows.ScreenDump();
    EXPECT_SAME_SCREENS(p, "the weapon sheet");
    p.Send("x");
    ASSERT_TRUE(p.WaitForHighlight(14));

    // The farewell.
    p.Send(TypedDown);
    ASSERT_TRUE(p.WaitForHighlight(15));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(1, 3, "Initiating DOS prompt sequence.....", FarewellWait));
    ExitStatus unixExit = p.unix.WaitExit(FarewellWait);
    ExitStatus windowsExit = p.windows.WaitExit(FarewellWait);
    ASSERT_TRUE(unixExit.exited && windowsExit.exited);
    EXPECT_EQ(unixExit.status, 0);
    EXPECT_EQ(windowsExit.status, 0);
    EXPECT_TRUE(ModesGivenBack(p.windows));
    EXPECT_EQ(p.windows.CursorPosition(), p.unix.CursorPosition());
    EXPECT_SAME_SCREENS(p, "the farewell");
}

TEST(WindowsConsole, KeepsAtMostFifteenKeysWaiting) {
    Pair p(true);
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(WaitForMenu(p.unix, Wait));
    ASSERT_TRUE(WaitForMenuUnderWine(p.windows));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(27, 12, "Please Select your Level:", Wait));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForText(30, 14, "    for Level 1 PC", Wait));
    // Twenty Downs while the four rolls are typed out: fifteen wait, the first of them ends
    // the wait at the continue mark and moves the menu, as do the other fourteen; the
    // highlight goes round the four entries to the last one (twenty would bring it back
    // to the first).
    std::string downs;
    for (int i = 0; i < 20; ++i) downs += TypedDown;
    p.Send(downs);
    ASSERT_TRUE(p.WaitForHighlight(15)) << p.unix.ScreenDump() << "against\n" << p.windows.ScreenDump();
    // Nothing more comes: the highlight stays.
    p.unix.Pump(500);
    p.windows.Pump(500);
    EXPECT_EQ(HighlightedRow(p.unix), 15);
    EXPECT_EQ(HighlightedRow(p.windows), 15);
    EXPECT_SAME_SCREENS(p, "after the keys");
}

TEST(WindowsConsole, EndsWithTheSameStatuses) {
    struct Case {
        const char* what;
        bool withTables;
        // False when a screen on the way did not come.
        std::function<bool(Pair&)> keys;
        int status;
        const char* shown;  // on the screen at the end
    };
    // Ctrl-C is in the next test: under wine it ends the cmd the program was started from
    // as well, which leaves the program a console of its own.
    const Case cases[] = {
        {"a missing table", false,
         [](Pair& p) { return p.Both([](TerminalSession& s) { return StartItemRun(s, "1", 1, TypingWait(33, 40)); }); },
         2, "Runtime error 002 at 0007:"},
        {"no printer", true,
         [](Pair& p) {
             if (!p.Both([](TerminalSession& s) {
                     return StartItemRun(s, "1", 3, TypingWait(33, 40)) &&
                            s.WaitForScreenContains("Press enter when your printer is ready", TypingWait(38, 50));
                 })) {
                 return false;
             }
             p.Send(TypedEnter);
             return true;
         },
         152, "Runtime error 152"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p(c.withTables);
        ASSERT_TRUE(p.Start());
        ASSERT_TRUE(WaitForMenu(p.unix, Wait));
        ASSERT_TRUE(WaitForMenuUnderWine(p.windows)) << p.windows.ScreenDump();
        ASSERT_TRUE(c.keys(p)) << p.unix.ScreenDump() << "against\n" << p.windows.ScreenDump();
        ExitStatus unixExit = p.unix.WaitExit(Wait);
        ExitStatus windowsExit = p.windows.WaitExit(StartWait);
        ASSERT_TRUE(unixExit.exited && windowsExit.exited)
            << "ended " << unixExit.exited << ", " << windowsExit.exited << "; signals " << unixExit.signal << ", "
            << windowsExit.signal << "\n"
            << p.unix.ScreenDump() << "against\n" << p.windows.ScreenDump();
        EXPECT_EQ(unixExit.status, c.status);
        EXPECT_EQ(windowsExit.status, c.status);
        // The console put back as it was found gives the terminal back as wine found it.
        EXPECT_TRUE(ModesGivenBack(p.windows));
        EXPECT_TRUE(p.windows.WaitForScreenContains(c.shown, Wait)) << p.windows.ScreenDump();
        // A missing table is named on standard error after the screen, with the folders
        // looked in, which are each platform's own: the screens are the same above it.
        int lastRow = 25;
        for (int row = 1; row <= 25; ++row) {
            if (p.unix.RowText(row).rfind("magicitems: ", 0) == 0) {
                lastRow = row - 1;
                EXPECT_EQ(p.windows.RowText(row).rfind("magicitems: table", 0), 0u) << p.windows.ScreenDump();
                break;
            }
        }
        EXPECT_SAME_SCREENS(p, "the end", lastRow);
    }
}

// Started on its own, as by a double click, the program has a console that closes as it
// ends: after Quit and after a run-time error it asks for a key first, below what the
// terminal program leaves.
TEST(WindowsConsole, InAConsoleOfItsOwnWaitsForAKeyBeforeItCloses) {
    struct Case {
        const char* what;
        bool withTables;
        std::function<void(Pair&)> keys;
        int status;
        bool belowTheCursor;  // the prompt on the line the terminal program's cursor ends on
    };
    const Case cases[] = {
        {"Ctrl-C at the menu", true, [](Pair& p) { p.Send(TypedCtrlC); }, 255, false},
        {"Quit", true,
         [](Pair& p) {
             for (int i = 0; i < 3; ++i) p.Send(TypedDown);
             ASSERT_TRUE(p.WaitForHighlight(15));
             p.Send(TypedEnter);
             ASSERT_TRUE(p.WaitForText(1, 3, "Initiating DOS prompt sequence.....", FarewellWait));
         },
         0, true},
        {"a missing table", false,
         [](Pair& p) {
             ASSERT_TRUE(p.Both([](TerminalSession& s) { return StartItemRun(s, "1", 1, TypingWait(33, 40)); }));
         },
         2, false},
    };
    const char* prompt = "Press any key to close this window.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p(c.withTables);
        ASSERT_TRUE(p.Start("", true));
        ASSERT_TRUE(WaitForMenu(p.unix, Wait));
        ASSERT_TRUE(WaitForMenuUnderWine(p.windows)) << p.windows.ScreenDump();
        c.keys(p);
        ExitStatus unixExit = p.unix.WaitExit(FarewellWait);
        ASSERT_TRUE(unixExit.exited);
        ASSERT_TRUE(p.windows.WaitForScreenContains(prompt, FarewellWait)) << p.windows.ScreenDump();
        // The prompt at the start of the line after the last one written: after the
        // farewell, where the terminal program leaves its cursor; after a run-time error,
        // below the note on the missing table, whose folders are each platform's own.
        int promptRow = 0, noteRow = 0;
        for (int row = 1; row <= 25; ++row) {
            if (p.windows.RowText(row).rfind(prompt, 0) == 0) promptRow = row;
            if (noteRow == 0 && p.unix.RowText(row).rfind("magicitems: ", 0) == 0) noteRow = row;
        }
        ASSERT_GT(promptRow, 0) << p.windows.ScreenDump();
        if (c.belowTheCursor) {
            auto [column, row] = p.unix.CursorPosition();
            EXPECT_EQ(promptRow, column == 1 ? row : row + 1) << p.windows.ScreenDump();
        } else if (noteRow != 0) {
            EXPECT_EQ(p.windows.RowText(noteRow).rfind("magicitems: table", 0), 0u) << p.windows.ScreenDump();
            EXPECT_GT(promptRow, noteRow);
        }
        EXPECT_SAME_SCREENS(p, "above the prompt", (noteRow != 0 ? noteRow : promptRow) - 1);
        // It waits until a key comes.
        EXPECT_FALSE(p.windows.WaitExit(2000).exited);
        p.windows.Send("x");
        ExitStatus windowsExit = p.windows.WaitExit(StartWait);
        ASSERT_TRUE(windowsExit.exited);
        EXPECT_EQ(unixExit.status, c.status);
        EXPECT_EQ(windowsExit.status, c.status);
        EXPECT_TRUE(SameModes(p.windows.MasterTermios(), p.windows.InitialTermios()));
    }
}

TEST(WindowsConsole, SavesTheSameFile) {
    Pair p(true);
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(WaitForMenu(p.unix, Wait));
    ASSERT_TRUE(WaitForMenuUnderWine(p.windows));
    ASSERT_TRUE(p.Both([](TerminalSession& s) { return StartItemRun(s, "99", 2, TypingWait(33, 40)); }));
    ASSERT_TRUE(p.WaitForText(26, 15, "FileName : [        ]", TypingWait(21, 40)));
    // A ninth letter does not fit the name: the speaker beeps.
    p.Send("LootListX\r");
    ASSERT_TRUE(p.WaitForHighlight(13)) << p.windows.ScreenDump();
    std::string unixList = ReadFile(p.unixFolder / "LootList.eld");
    EXPECT_EQ(Lines(unixList, "\r\n").size(), 99u);
    EXPECT_EQ(ReadFile(p.windowsFolder / "LootList.eld"), unixList);
    EXPECT_EQ(p.unix.BellCount(), 1);
    EXPECT_EQ(p.windows.BellCount(), 1);
}

TEST(WindowsConsole, PrintsTheSameLinesAfterWhatThePrinterFileHeld) {
    Pair p(true);
    for (const fs::path& folder : {p.unixFolder, p.windowsFolder}) WriteFile(folder / "printer.txt", "earlier\r\n");
    ASSERT_TRUE(p.Start("printer.txt"));
    ASSERT_TRUE(WaitForMenu(p.unix, Wait));
    ASSERT_TRUE(WaitForMenuUnderWine(p.windows));
    ASSERT_TRUE(p.Both([](TerminalSession& s) { return StartItemRun(s, "5", 3, TypingWait(33, 40)); }));
    ASSERT_TRUE(p.Both([](TerminalSession& s) {
        return s.WaitForScreenContains("Press enter when your printer is ready", TypingWait(38, 50));
    }));
    p.Send(TypedEnter);
    ASSERT_TRUE(p.WaitForHighlight(13)) << p.windows.ScreenDump();
    std::string printed = ReadFile(p.unixFolder / "printer.txt");
    EXPECT_EQ(printed.rfind("earlier\r\n", 0), 0u);
    EXPECT_GT(Lines(printed, "\r\n").size(), 5u);
    EXPECT_EQ(ReadFile(p.windowsFolder / "printer.txt"), printed);
    EXPECT_SAME_SCREENS(p, "after printing");
}

// A copy of a Windows program in a folder of its own, with nothing beside it, so that it
// reads only what the folder it runs in holds (no tables, no catalogue beside the build's
// program), as the terminal program does.
struct LoneCopy {
    explicit LoneCopy(const std::string& program) : folder(MakeTempFolder("mi-wine-program")) {
        path = (folder / fs::path(program).filename()).string();
        fs::copy_file(program, path);
    }
    ~LoneCopy() { RemoveFolder(folder); }
    fs::path folder;
    std::string path;
};

TEST(WindowsConsole, BatchOutputHasTheSameBytes) {
    fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-wine-batch");
    LoneCopy program(WindowsProgram());
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--seed", Seed, "items", "1000"},
          std::vector<std::string>{"--seed", Seed, "--format", "json", "items", "1000"}}) {
        std::vector<std::string> unixCommand{MI_LONE_MAGICITEMS}, windowsCommand{MI_WINE, program.path};
        unixCommand.insert(unixCommand.end(), command.begin(), command.end());
        windowsCommand.insert(windowsCommand.end(), command.begin(), command.end());
        RunResult unixRun = RunCommand(unixCommand, folder.string(), "", Environment());
        RunResult windowsRun = RunCommand(windowsCommand, folder.string(), "", Environment());
        EXPECT_EQ(unixRun.status, 0) << unixRun.err;
        EXPECT_EQ(windowsRun.status, 0) << windowsRun.err;
        EXPECT_EQ(Lines(unixRun.out).size(), 1000u);
        EXPECT_TRUE(windowsRun.out == unixRun.out) << command[3];
    }
    RemoveFolder(folder);
}

// Tables kept as readable text beside their table files, one named in another letter
// case than the program asks for it, with an accent in every line: both programs read
// the readable forms and give the same bytes.
TEST(WindowsConsole, ReadsATableKeptAsTextAsTheTerminalProgramDoes) {
    fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-wine-readable");
    for (const char* table : {"table1", "Table28"}) {
        RunResult decode = RunCommand({MI_TABLES_TOOL, "decode", std::string(table) + ".dat"}, folder.string(), "",
                                      Environment());
        ASSERT_EQ(decode.status, 0) << decode.err;
        std::string readable;
        for (const std::string& line : Lines(decode.out)) readable += line + " épée\n";
        std::string name = std::string(table) + ".txt";
        name[0] = 't';
        WriteFile(folder / name, readable);
    }
    LoneCopy program(WindowsProgram());
    std::vector<std::string> command{"--seed", Seed, "items", "200"};
    std::vector<std::string> unixCommand{MI_LONE_MAGICITEMS}, windowsCommand{MI_WINE, program.path};
    unixCommand.insert(unixCommand.end(), command.begin(), command.end());
    windowsCommand.insert(windowsCommand.end(), command.begin(), command.end());
    RunResult unixRun = RunCommand(unixCommand, folder.string(), "", Environment());
    RunResult windowsRun = RunCommand(windowsCommand, folder.string(), "", Environment());
    EXPECT_EQ(unixRun.status, 0) << unixRun.err;
    EXPECT_EQ(windowsRun.status, 0) << windowsRun.err;
    EXPECT_NE(unixRun.out.find(" épée"), std::string::npos) << unixRun.out;
    EXPECT_TRUE(windowsRun.out == unixRun.out) << windowsRun.out;
    RemoveFolder(folder);
}

TEST(WindowsConsole, TheTableToolGivesTheSameBytes) {
    fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-wine-tool");
    LoneCopy tool(WindowsBuild() + "/magicitems-tables.exe");
    const std::vector<std::vector<std::string>> commands = {
        {"decode", "table7.dat"}, {"odds"}, {"odds", "--format", "csv"}, {"check", "."}};
    for (const std::vector<std::string>& command : commands) {
        std::vector<std::string> unixCommand{MI_TABLES_TOOL}, windowsCommand{MI_WINE, tool.path};
        unixCommand.insert(unixCommand.end(), command.begin(), command.end());
        windowsCommand.insert(windowsCommand.end(), command.begin(), command.end());
        RunResult unixRun = RunCommand(unixCommand, folder.string(), "", Environment());
        RunResult windowsRun = RunCommand(windowsCommand, folder.string(), "", Environment());
        EXPECT_EQ(unixRun.status, 0) << command[0] << unixRun.err;
        EXPECT_EQ(windowsRun.status, 0) << command[0] << windowsRun.err;
        EXPECT_FALSE(unixRun.out.empty()) << command[0];
        EXPECT_TRUE(windowsRun.out == unixRun.out) << command[0] << "\n" << windowsRun.out;
    }
    RemoveFolder(folder);
}

// Catalogues that cannot be read, or that hold what a terminal would obey, or that begin
// with a byte order mark: both programs end with the same status and say the same thing,
// byte for byte, with nothing raw. (A FIFO or a device under the catalogue's name is not
// among them: wine shows neither as a file, and on Windows a device has a name of its own.)
TEST(WindowsConsole, TakesOrRefusesACatalogueAsTheTerminalProgramDoes) {
    struct Case {
        std::string what, catalogue;  // "" with `folder` for a folder under its name
        bool folder;
        std::vector<std::string> tool;  // the table tool's command
        int status;
        std::string said;
    };
    std::string large;
    while (large.size() <= 3 + 20 * (255 * 3 + 2)) large += "# " + std::string(100, 'x') + "\n";
    const std::vector<Case> cases = {
        {"a folder", "", true, {"kinds", "."}, 1, "./catalogue.tsv: it is a folder, not a plain file"},
        {"larger than a table file", large, false, {"list", "."}, 1, "./catalogue.tsv: it is larger than any table file"},
        {"an escape sequence in a kind", "6\tar\x1B[2Jm\tArmour\n", false, {"kinds", "."}, 1,
         "./catalogue.tsv: line 1: the kind 'ar\\x1B[2Jm' is not one word"},
        {"escape sequences in a name", "7\tring\tRings \x1B]0;owned\x07\x1B[2J\n", false, {"list", "."}, 0,
         "Rings \\x1B]0;owned\\x07\\x1B[2J"},
        {"a byte order mark", "\xEF\xBB\xBF" "7\tring\tRings\r\n", false, {"kinds", "."}, 0, "ring\n"},
    };
    LoneCopy program(WindowsProgram()), tool(WindowsBuild() + "/magicitems-tables.exe");
    for (const Case& c : cases) {
        fs::path folder = FolderWithTables(MI_BUILT_TABLES_DIR, "mi-wine-catalogue");
        if (c.folder) {
            fs::create_directory(folder / "catalogue.tsv");
        } else {
            WriteFile(folder / "catalogue.tsv", c.catalogue);
        }
        const std::vector<std::string> items{"--seed", Seed, "items", "3", "--kind", "ring"};
        std::vector<std::vector<std::string>> unixCommands{{MI_LONE_MAGICITEMS}, {MI_LONE_TABLE_TOOL}};
        std::vector<std::vector<std::string>> windowsCommands{{MI_WINE, program.path}, {MI_WINE, tool.path}};
        for (auto* commands : {&unixCommands, &windowsCommands}) {
            (*commands)[0].insert((*commands)[0].end(), items.begin(), items.end());
            (*commands)[1].insert((*commands)[1].end(), c.tool.begin(), c.tool.end());
        }
        for (std::size_t i = 0; i < 2; ++i) {
            RunResult unixRun = RunCommand(unixCommands[i], folder.string(), "", Environment());
            RunResult windowsRun = RunCommand(windowsCommands[i], folder.string(), "", Environment());
            std::string where = c.what + (i == 0 ? ": magicitems" : ": magicitems-tables") + "\n" + windowsRun.err;
            EXPECT_EQ(windowsRun.status, unixRun.status) << where;
            EXPECT_EQ(windowsRun.status, c.status) << where;
            EXPECT_EQ(windowsRun.err, unixRun.err) << where;
            EXPECT_TRUE(windowsRun.out == unixRun.out) << where << windowsRun.out;
            if (i == 1) {
                EXPECT_NE((windowsRun.err + windowsRun.out).find(c.said), std::string::npos) << where;
            }
            EXPECT_EQ((windowsRun.err + windowsRun.out).find('\x1B'), std::string::npos) << where;
        }
        RemoveFolder(folder);
    }
}

// The table tool in a console shows the characters, as the program does, where the
// console would show UTF-8's bytes as code page 437 (├ëp├⌐e); a pipe gets UTF-8 as on
// Linux, or code page 437 with --cp437 before the command, for a console program such as
// more at its end.
TEST(WindowsConsole, TheTableToolShowsTextToAConsoleAndGivesAPipeUtf8OrCodePage437) {
    fs::path folder = MakeTempFolder("mi-wine-tool-text");
    WriteFile(folder / "rings.txt", "Épée de feu ½\nRing\n");
    WriteFile(folder / "snow.txt", "Épée ☃\n");
    RunResult encode = RunCommand({MI_TABLES_TOOL, "encode", "-o", "table7.dat", "rings.txt"}, folder.string(), "",
                                  Environment());
    ASSERT_EQ(encode.status, 0) << encode.err;
    LoneCopy tool(WindowsBuild() + "/magicitems-tables.exe");

    struct ConsoleCase {
        std::vector<std::string> command;
        const char* shown;
        int status;
    };
    const ConsoleCase onConsole[] = {
        {{"decode", "table7.dat"}, "Épée de feu ½", 0},
        {{"decode", "--cp437", "table7.dat"}, "Épée de feu ½", 0},
        {{"encode", "-o", "snow.dat", "snow.txt"}, "\"☃\" (U+2603)", 1},
    };
    // From cmd, in a console the user opened, which the tool leaves as it ends.
    for (const ConsoleCase& c : onConsole) {
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        TerminalSession s;
        std::vector<std::string> command{MI_WINE, "cmd", "/c", WindowsPath(tool.path)};
        command.insert(command.end(), c.command.begin(), c.command.end());
        ASSERT_TRUE(s.Start(command, folder.string(), Environment())) << s.LastError();
        ExitStatus exit = s.WaitExit(StartWait);
        ASSERT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, c.status);
        EXPECT_TRUE(s.WaitForScreenContains(c.shown, Wait)) << s.ScreenDump();
        EXPECT_FALSE(s.WaitForScreenContains("Press any key", 0)) << s.ScreenDump();
    }
    // Alone, as from Explorer, its console is its own: the usage error stays until a key.
    {
        TerminalSession s;
        ASSERT_TRUE(s.Start({MI_WINE, tool.path}, folder.string(), Environment())) << s.LastError();
        ASSERT_TRUE(s.WaitForScreenContains("Press any key to close this window.", StartWait)) << s.ScreenDump();
        EXPECT_TRUE(s.WaitForScreenContains("magicitems-tables: no command given", 0)) << s.ScreenDump();
        EXPECT_FALSE(s.WaitExit(2000).exited);
        s.Send("x");
        ExitStatus exit = s.WaitExit(StartWait);
        ASSERT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 2);
    }

    // É, é and ½ are 0x90, 0x82 and 0xAB in code page 437.
    const std::string cp437 = "\x90p\x82" "e de feu \xAB\nRing\n";
    struct PipeCase {
        std::vector<std::string> command;
        std::string out;
    };
    const PipeCase toPipe[] = {
        {{"decode", "table7.dat"}, "Épée de feu ½\nRing\n"},
        {{"--cp437", "decode", "table7.dat"}, cp437},
        {{"decode", "--cp437", "table7.dat"}, cp437},
    };
    for (const PipeCase& c : toPipe) {
        std::vector<std::string> command{MI_WINE, tool.path};
        command.insert(command.end(), c.command.begin(), c.command.end());
        RunResult run = RunCommand(command, folder.string(), "", Environment());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == c.out) << c.command[0] << ": " << run.out;
    }
    // Messages too: a character code page 437 has no form for is a question mark.
    RunResult check = RunCommand({MI_WINE, tool.path, "--cp437", "encode", "-o", "snow.dat", "snow.txt"},
                                 folder.string(), "", Environment());
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.err.find("\"?\" (U+2603)"), std::string::npos) << check.err;
    // The Unix tool has no such option: its pipes and terminals take UTF-8.
    RunResult unixRun = RunCommand({MI_TABLES_TOOL, "--cp437", "decode", "table7.dat"}, folder.string(), "",
                                   Environment());
    EXPECT_EQ(unixRun.status, 2);
    RemoveFolder(folder);
}

}  // namespace
