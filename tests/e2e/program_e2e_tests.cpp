// The real program on a pseudo-terminal, its screen read back through a terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_colours.h"
#include "magicitems_session.h"
#include "tests/support/temp_folder.h"

namespace {


// Limits, not measured times (TypingWait and AnswerWait in magicitems_session.h).
constexpr int Wait = AnswerWait;
// The farewell: 35 letters at 130 ms, then a second before the program ends.
constexpr int FarewellWait = TypingWait(35, 130, 1000);
// An item of up to 255 letters at 20 ms and the continue mark's four at 30 ms.
constexpr int ItemWait = TypingWait(255, 20) + TypingWait(4, 30);
// A sheet page: at most nine rows of 80 letters at 20 ms, and the continue mark.
constexpr int SheetWait = TypingWait(9 * 80, 20) + TypingWait(4, 30);

// Starts the program in the folder of the generated tables.
bool StartProgram(TerminalSession& session, int rows = 25, int cols = 80,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    auto withPrinter = env;
    // No printer: a file the program makes when missing, but cannot make under a device,
    // whoever runs the tests (a folder such as /nonexistent may be made by root).
    withPrinter.emplace_back("MAGICITEMS_PRINTER", "/dev/null/printer");
    return session.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR, withPrinter, rows, cols);
}

int DosForeground(TerminalSession& s, int col, int row) { return AnsiToDos(s.Cell(col, row).fg); }
int DosBackground(TerminalSession& s, int col, int row) { return AnsiToDos(s.Cell(col, row).bg); }

TEST(Program, TitleScreenBannerFooterAndMenu) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s)) << s.LastError();
    ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();

    int grey = 0, red = 0, melt = 0;
    // The title image all round the menu's four entries, and below them to the footer.
    for (int row = 1; row <= 23; ++row) {
        for (int col = 1; col <= 80; ++col) {
            if (row >= 12 && row <= 15 && col >= 12 && col <= 72) continue;  // the menu's place
            CellInfo cell = s.Cell(col, row);
            if (cell.ch == U' ') continue;
            int fg = AnsiToDos(cell.fg), bg = AnsiToDos(cell.bg);
            if (fg == ColourDarkGrey && bg == ColourBlack) ++grey;
            if (fg == ColourRed && bg == ColourBlack) ++red;
            if (fg == ColourDarkGrey && bg == ColourRed) ++melt;
            EXPECT_TRUE(cell.ch == U'\u2588' || cell.ch == U'\u2584' || cell.ch == U'\u2580' ||
                        cell.ch == U'\u258C' || cell.ch == U'\u2590')
                << col << "," << row;
        }
    }
    EXPECT_GT(grey, 100);
    EXPECT_GT(red, 10);
    EXPECT_GT(melt, 10);

    EXPECT_EQ(s.TextAt(28, 12, 29), "     Roll for Eldri Items    ");
    EXPECT_EQ(DosForeground(s, 30, 12), ColourWhite);
    EXPECT_EQ(DosBackground(s, 30, 12), ColourRed);
    EXPECT_EQ(s.TextAt(28, 13, 29), "Generate Random Eldri Item(s)");
    EXPECT_EQ(DosForeground(s, 30, 13), ColourWhite);
    EXPECT_EQ(DosBackground(s, 30, 13), ColourBlack);
    EXPECT_EQ(s.TextAt(28, 14, 30), "Generate Intelligent Weapon(s)");

    EXPECT_EQ(s.RowText(24).substr(0, 79),
              std::string(34, ' ') + "QOB Technologies" + std::string(29, ' '));
    EXPECT_EQ(DosBackground(s, 1, 24), ColourRed);
    EXPECT_EQ(DosBackground(s, 79, 24), ColourRed);
    EXPECT_EQ(DosForeground(s, 40, 24), ColourWhite);
    EXPECT_NE(DosBackground(s, 80, 24), ColourRed);
    // The refresh that draws the menu may reach the emulator in more than one read, with
    // the cursor's hiding at its end.
    EXPECT_TRUE(s.WaitUntil([&] { return !s.CursorVisible(); }, Wait));
    s.Kill(SIGKILL);
}

TEST(Program, ArrowsAndLettersWalkTheMenuAndQuitRestoresTheTerminal) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s)) << s.LastError();
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Send(TypedDown);
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait)) << s.ScreenDump();
    s.Send("\x1bOB");  // the other form of Down
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 14; }, Wait));
    s.Send("H");
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait));
    s.Send(TypedUp);
    s.Send(TypedUp);
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 15; }, Wait));
    s.Send(TypedEnter);

    ASSERT_TRUE(s.WaitForText(1, 3, "Initiating DOS prompt sequence.....", FarewellWait));
    ExitStatus exit = s.WaitExit(FarewellWait);
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 0);
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorPosition(), std::make_pair(1, 4));
    EXPECT_EQ(s.RowText(1), std::string(80, ' '));  // the banner was cleared
    // Autowrap back on, colours reset, cursor shape back to the terminal's own.
    const std::string& raw = s.RawOutput();
    EXPECT_NE(raw.rfind("\x1b[?7h"), std::string::npos);
    EXPECT_GT(raw.rfind("\x1b[0 q"), raw.rfind("\x1b[3 q"));
}

TEST(Program, CtrlCWritesCaretCAndEndsWith255) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Send(TypedCtrlC);
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 255);
    // The menu drew its highlight and ended the line: the cursor was at (1, 13).
    EXPECT_EQ(s.TextAt(1, 13, 3), "^C ");
    EXPECT_EQ(s.TextAt(28, 15, 29), "            Quit             ");  // screen left as it was
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
}

TEST(Program, SignalsRestoreTheTerminal) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        TerminalSession s;
        ASSERT_TRUE(StartProgram(s));
        ASSERT_TRUE(WaitForMenu(s, Wait));
        s.Kill(signal);
        ExitStatus exit = s.WaitExit(Wait);
        ASSERT_TRUE(exit.exited) << signal;
        EXPECT_EQ(exit.status, 128 + signal);
        EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios())) << signal;
    }
}

TEST(Program, HangUpEndsTheProgramWith129) {
    // In the menu, waiting for a key, and in the middle of the farewell's typing.
    for (bool typing : {false, true}) {
        TerminalSession s;
        ASSERT_TRUE(StartProgram(s));
        ASSERT_TRUE(WaitForMenu(s, Wait));
        if (typing) {
            s.Send(TypedUp);
            s.Send(TypedEnter);
            ASSERT_TRUE(s.WaitForText(1, 3, "Init", Wait));
        }
        s.HangUp();
        ExitStatus exit = s.WaitExit(Wait);
        ASSERT_TRUE(exit.exited) << typing;
        EXPECT_EQ(exit.status, 129) << typing;
    }
}

TEST(Program, CrashSignalRestoresAndStillEndsByTheSignal) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Kill(SIGSEGV);
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.signaled);
    EXPECT_EQ(exit.signal, SIGSEGV);
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
}

TEST(Program, SmallWindowWaitsForAResizeThenRepaints) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s, 24, 80));
    ASSERT_TRUE(s.WaitForScreenContains("at least 80 x 25", Wait)) << s.ScreenDump();
    EXPECT_TRUE(s.WaitForScreenContains("80 x 24", Wait));
    s.Resize(30, 100);
    ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();
    EXPECT_EQ(s.RowText(26), std::string(100, ' '));  // nothing below the 25 rows
    s.Resize(25, 60);
    ASSERT_TRUE(s.WaitForScreenContains("60 x 25", Wait)) << s.ScreenDump();
    s.Resize(25, 80);
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Send(TypedDown);
    EXPECT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait));
}

// The state letter of a process in /proc: 'T' while it is stopped.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST(Program, SuspendRestoresTheTerminalAndResumeRepaints) {
    // A job-control shell in between, as at a real prompt: a program that is its
    // session's only process group would have its stop ignored by the kernel.
    TerminalSession s;
    // While the job is stopped the shell waits for a line, then brings the job back as fg does.
    std::string script = std::string("set -m; '") + MAGICITEMS_BINARY + "'; read x; fg";
    ASSERT_TRUE(s.Start({"/bin/bash", "--norc", "-c", script}, MAGICITEMS_TABLES_DIR,
                        {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    pid_t program = 0;
    ASSERT_TRUE(s.WaitUntil([&] {
        std::ifstream children("/proc/" + std::to_string(s.Pid()) + "/task/" +
                               std::to_string(s.Pid()) + "/children");
        return static_cast<bool>(children >> program);
    }, Wait));
    s.Send("\x1a");
    ASSERT_TRUE(s.WaitUntil([&] { return ProcessState(program) == 'T'; }, Wait));
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
    s.MarkBytes();
    s.Send("\r");
    ASSERT_TRUE(s.WaitUntil([&] { return s.BytesSinceMark() > 2000; }, Wait));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    EXPECT_FALSE(SameModes(s.MasterTermios(), s.InitialTermios()));  // raw again
    s.Send(TypedDown);
    EXPECT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait));
}

// The Linux console hides and shows its cursor with codes of its own; any other terminal,
// or none named at all, gets the usual ones.
TEST(Program, TheTerminalTypeChoosesTheCursorCodes) {
    struct Case {
        const char* term;  // the shell's line that sets TERM or takes it away
        const char* hide;
        const char* restore;
    };
    const Case cases[] = {
        {"export TERM=linux", "\x1b[?1c", "\x1b[0m\x1b[?0c\x1b[?7h"},
        {"export TERM=xterm-256color", "\x1b[?25l", "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h"},
        {"unset TERM", "\x1b[?25l", "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        TerminalSession s;
        std::string script = std::string(c.term) + "; exec '" + MAGICITEMS_BINARY + "'";
        ASSERT_TRUE(s.Start({"/bin/bash", "--norc", "-c", script}, MAGICITEMS_TABLES_DIR,
                            {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
        ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();
        s.Send(TypedCtrlC);
        ExitStatus exit = s.WaitExit(Wait);
        ASSERT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 255);
        const std::string& raw = s.RawOutput();
        EXPECT_NE(raw.find(c.hide), std::string::npos);
        EXPECT_EQ(raw.substr(raw.size() - std::min(raw.size(), std::strlen(c.restore))), c.restore);
    }
}

TEST(Program, StopAndContinueFromOutsideRepaints) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Kill(SIGSTOP);
    ASSERT_TRUE(s.WaitUntil([&] { return ProcessState(s.Pid()) == 'T'; }, Wait));
    s.MarkBytes();
    s.Kill(SIGCONT);
    ASSERT_TRUE(s.WaitUntil([&] { return s.BytesSinceMark() > 2000; }, Wait));
    ASSERT_TRUE(WaitForMenu(s, Wait));
}


TEST(Program, LevelPickerAndItemCountRoll) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    std::vector<std::string> menuRows;
    for (int row = 1; row <= 25; ++row) menuRows.push_back(s.RowText(row));
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(27, 12, "Please Select your Level:", Wait)) << s.ScreenDump();
    EXPECT_EQ(DosBackground(s, 21, 14), ColourRed);  // level 1 highlighted
    s.Send(TypedRight);  // 3
    s.Send(TypedDown);   // 4
    ASSERT_TRUE(s.WaitUntil([&] { return DosBackground(s, 25, 15) == ColourRed; }, Wait)) << s.ScreenDump();
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(30, 14, "    for Level 4 PC", Wait));
    // Four rolls of 200 ms each, then the continue mark.
    ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", TypingWait(4, 200) + TypingWait(4, 30))) << s.ScreenDump();
    std::string result = s.TextAt(28, 18, 30);
    EXPECT_EQ(result.rfind("Your PC has ", 0), 0u) << result;
    EXPECT_NE(result.find(" Eldri Items !"), std::string::npos);
    // The picker made way for the roll: its question and its rows of levels are gone.
    EXPECT_EQ(s.RowText(12).find("Level"), std::string::npos) << s.ScreenDump();
    EXPECT_EQ(s.RowText(15).find_first_of("0123456789"), std::string::npos) << s.ScreenDump();
    int count = std::atoi(result.c_str() + 12);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 4);
    EXPECT_EQ(s.TextAt(32, 16, 18 + 1), "# of Eldri Items: " + std::to_string(count));
    s.Send(TypedDown);  // ends the wait, then moves the menu to entry 2
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait)) << s.ScreenDump();
    EXPECT_EQ(s.TextAt(75, 23, 4), "    ");
    EXPECT_EQ(s.TextAt(35, 24, 16), "QOB Technologies");
    // Back at the menu, nothing of the picker or the roll is left: every row reads as it
    // did before entry 1, only the highlight has moved.
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(s.RowText(row), menuRows[row - 1]) << "row " << row;
    }
}

TEST(Program, GenerationRunToAFile) {
    std::string folder = FolderWithTables(MAGICITEMS_TABLES_DIR, "mi-e2e").string();
    TerminalSession s;
    ASSERT_TRUE(s.Start({MAGICITEMS_BINARY}, folder, {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    s.Send(TypedDown);
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(20, 15, "Number of Items to Generate: [  ]", TypingWait(33, 40))) << s.ScreenDump();
    s.Send("12\r");
    ASSERT_TRUE(s.WaitForText(15, 14, "How would you like to view your list of items ?", Wait));
    s.Send(TypedDown);
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(26, 15, "FileName : [        ]", TypingWait(21, 40))) << s.ScreenDump();
    s.Send("Loot\r");
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 13; }, Wait)) << s.ScreenDump();
    std::string list = ReadFile(folder + "/Loot.eld");
    EXPECT_EQ(Lines(list, "\r\n").size(), 12u) << list;
    EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
    EXPECT_EQ(list.find('\0'), std::string::npos);
    RemoveFolder(folder);
}

TEST(Program, GenerationRunOnScreenAndAnIntelligentWeapon) {
    TerminalSession s;
    ASSERT_TRUE(StartProgram(s));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    ASSERT_TRUE(StartItemRun(s, "2", 1, TypingWait(33, 40))) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(18, 15, "Item # 1: ", Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", ItemWait));
    EXPECT_NE(s.Cell(29, 15).ch, U' ');
    EXPECT_EQ(DosForeground(s, 29, 15), ColourRed);
    s.Send("x");
    ASSERT_TRUE(s.WaitForText(18, 15, "Item # 2: ", Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", ItemWait));
    s.Send(TypedDown);  // ends the last wait and moves the menu on to entry 3
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 14; }, Wait)) << s.ScreenDump();

    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(20, 15, "Number of Weapons to Generate: [  ]", TypingWait(35, 40))) << s.ScreenDump();
    s.Send("1\r");
    ASSERT_TRUE(s.WaitForText(30, 16, "   On  Screen    ", Wait));
    s.Send(TypedEnter);
    ASSERT_TRUE(s.WaitForText(3, 15, "Weapon # 1: ", Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(75, 23, "<CR>", SheetWait)) << s.ScreenDump();
    EXPECT_EQ(s.TextAt(3, 16, 13), "Intelligence ");
    EXPECT_EQ(s.TextAt(3, 17, 16), "Communicates by ");
    s.Send("x");
    ASSERT_TRUE(s.WaitUntil([&] { return HighlightedRow(s) == 14; }, Wait)) << s.ScreenDump();
    EXPECT_EQ(s.RowText(16).substr(0, 20), std::string(20, ' '));  // the sheet is gone
}

// Starts an item run with every table missing, by `command`, which runs the program; it
// must stop as a missing file stops it, with the terminal as it found it.
void ExpectMissingTableStop(const std::vector<std::string>& command) {
    std::string folder = FolderWithTables(MAGICITEMS_TABLES_DIR, "mi-e2e").string();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove(entry.path());
    }
    TerminalSession s;
    ASSERT_TRUE(s.Start(command, folder, {{"MAGICITEMS_PRINTER", "/dev/null/printer"}})) << s.LastError();
    ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();
    ASSERT_TRUE(StartItemRun(s, "1", 1, TypingWait(33, 40))) << s.ScreenDump();
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.exited) << "still running: " << s.ScreenDump();
    EXPECT_EQ(exit.status, 2);
    EXPECT_TRUE(s.WaitForScreenContains("Runtime error 002 at 0007:", Wait)) << s.ScreenDump();
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
    RemoveFolder(folder);
}

TEST(Program, MissingTableStopsWithTheRunTimeError) {
    // A copy with no tables beside it, which would stand in for the missing ones.
    ExpectMissingTableStop({MI_LONE_MAGICITEMS});
}

// The note on the missing table goes to standard error on the way out. When that is a
// pipe nobody reads, full and set not to block, the note is dropped: the program still
// ends, with the same status, instead of waiting for room that never comes.
TEST(Program, MissingTableNoteNeverWaitsOnAFullStandardError) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFD, FD_CLOEXEC), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    std::size_t filled = 0;
    const std::string block(4096, 'x');
    for (ssize_t n; (n = write(ends[1], block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
    // A block is written whole or not at all, so the last bytes of room go one by one.
    for (; write(ends[1], "x", 1) == 1; ++filled) {}
    ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
    ASSERT_GT(filled, 0u);
    // The terminal is the program's standard input and output; the shell puts the pipe,
    // which the program inherits as it stands, in place of its standard error.
    ExpectMissingTableStop({"/bin/sh", "-c", "exec \"$0\" 2>&" + std::to_string(ends[1]), MI_LONE_MAGICITEMS});
    // The read end was held open all along: a write met a full pipe, not a broken one.
    close(ends[1]);
    close(ends[0]);
}

TEST(Program, RefusesToRunWithoutATerminal) {
    std::string command = std::string(MAGICITEMS_BINARY) + " </dev/null >/dev/null 2>" +
                          ::testing::TempDir() + "/not_a_terminal.err";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err(::testing::TempDir() + "/not_a_terminal.err");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_EQ(text.str(), "magicitems: standard input and output must be a terminal\n");
}

}  // namespace
