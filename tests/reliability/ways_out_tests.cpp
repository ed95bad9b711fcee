// Every way out of the program puts the terminal back and ends with its own status.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "magicitems_session.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int Wait = 5000;  // a safety limit, not a measured time

// The screen state the restore leaves: cursor shown, autowrap on after the last time it
// was turned off.
void ExpectTerminalRestored(TerminalSession& s, const std::string& what) {
    EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios())) << what;
    EXPECT_TRUE(s.CursorVisible()) << what;
    const std::string& raw = s.RawOutput();
    EXPECT_GT(raw.rfind("\x1b[?7h"), raw.rfind("\x1b[?7l")) << what;
}

TEST(WaysOut, EverySignalThatWouldEndTheProgramRestoresTheTerminalFirst) {
    const int signals[] = {SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,   SIGSYS,
                           SIGTRAP, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    for (int signal : signals) {
        std::string what = "signal " + std::to_string(signal);
        TerminalSession s;
        ASSERT_TRUE(s.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR,
                            {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}))
            << s.LastError();
        ASSERT_TRUE(WaitForMenu(s, Wait)) << what;
        s.Kill(signal);
        ExitStatus exit = s.WaitExit(Wait);
        ASSERT_TRUE(exit.exited) << what << (exit.signaled ? " killed the program" : " timed out");
        EXPECT_EQ(exit.status, 128 + signal) << what;
        ExpectTerminalRestored(s, what);
    }
}

// Ctrl-C, then job-control keys hard behind it, as a paste or a key bounce sends them. The
// program runs under a job-control shell, as at a prompt, so that the terminal's Ctrl-Z
// would really stop it; the shell reports how the program ended.
TEST(WaysOut, CtrlCFollowedByJobControlKeysStillEndsWith255Restored) {
    // The shell's own traps keep the keys from ending it; the program starts with the
    // default dispositions, as caught signals are reset across exec. The shell reports to
    // a file: a Ctrl-\ or Ctrl-Z that reaches the terminal once it is restored throws away
    // whatever output is still on its way, the shell's report included.
    std::filesystem::path folder = MakeTempFolder("mi-jobkeys");
    const std::string statusFile = (folder / "status").string();
    const std::string script = std::string("trap : INT QUIT TSTP; set -m; '") + MAGICITEMS_BINARY +
                               "'; echo \"$?\" > '" + statusFile + "'";
    for (int round = 0; round < 10; ++round) {
        std::filesystem::remove(statusFile);
        TerminalSession s;
        ASSERT_TRUE(s.Start({"/bin/bash", "--norc", "-c", script}, MAGICITEMS_TABLES_DIR,
                            {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
        ASSERT_TRUE(WaitForMenu(s, Wait));
        std::string burst = "\x03";
        for (int i = 0; i < 40; ++i) burst += "\x1a\x1c";
        s.Send(burst);
        for (int i = 0; i < 50 && s.Running(); ++i) {
            s.Send("\x1a\x1c\x1a\x1c");
            s.Pump(2);
        }
        ASSERT_TRUE(s.WaitExit(Wait).exited) << "round " << round << "\n" << s.ScreenDump();
        EXPECT_EQ(ReadFile(statusFile), "255\n") << "round " << round << "\n" << s.ScreenDump();
        EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios())) << "round " << round;
    }
    RemoveFolder(folder);
}

// A signal that would end the program, sent as the program ends on its own: whichever
// comes first restores the terminal, once, and its status is the one the program ends
// with. The signal's moment moves over the end a little each run.
TEST(WaysOut, ASignalDuringTheEndCannotRestoreTheTerminalASecondTime) {
    const std::string restore = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h";
    int restoredTwice = 0;
    for (int run = 0; run < 150; ++run) {
        TerminalSession s;
        std::string delay = std::to_string(run % 50 * 400);  // nanoseconds
        ASSERT_TRUE(s.Start({PLATFORM_PROBE, "exit-race", delay})) << s.LastError();
        ExitStatus exit = s.WaitExit(Wait);
        ASSERT_TRUE(exit.exited) << "run " << run;
        EXPECT_TRUE(exit.status == 7 || exit.status == 128 + SIGTERM) << exit.status;
        const std::string& raw = s.RawOutput();
        std::size_t first = raw.find(restore);
        ASSERT_NE(first, std::string::npos) << "run " << run;
        if (raw.find(restore, first + 1) != std::string::npos) ++restoredTwice;
    }
    EXPECT_EQ(restoredTwice, 0);
}

// A file-size limit (ulimit -f) reached in the middle of the item list: the write fails
// instead of the signal killing the program half-way through a line.
TEST(WaysOut, AFileSizeLimitStopsTheRunWithError101AndWholeLines) {
    std::string folder = FolderWithTables(MAGICITEMS_TABLES_DIR, "mi-limit").string();
    // bash counts the limit in blocks of 1024 bytes: less than 99 items' worth.
    const std::string script = std::string("ulimit -f 1; exec '") + MAGICITEMS_BINARY + "'";
    TerminalSession s;
    ASSERT_TRUE(s.Start({"/bin/bash", "--norc", "-c", script}, folder,
                        {{"MAGICITEMS_PRINTER", "/dev/null/printer"}}));
    ASSERT_TRUE(WaitForMenu(s, Wait));
    ASSERT_TRUE(StartItemRun(s, "99", 2, Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(26, 15, "FileName : [        ]", Wait));
    s.Send("Loot\r");
    ExitStatus exit = s.WaitExit(Wait);
    ASSERT_TRUE(exit.exited) << (exit.signaled ? "killed by signal " + std::to_string(exit.signal)
                                               : "still running");
    EXPECT_EQ(exit.status, 101);
    EXPECT_TRUE(s.WaitForScreenContains("Runtime error 101 at ", Wait)) << s.ScreenDump();
    ExpectTerminalRestored(s, "file-size limit");
    std::string list = ReadFile(folder + "/Loot.eld");
    EXPECT_GT(list.size(), 0u);
    EXPECT_LE(list.size(), 1024u);
    EXPECT_EQ(list.substr(list.size() - 2), "\r\n") << "the list ends in half a line";
    RemoveFolder(folder);
}

}  // namespace
