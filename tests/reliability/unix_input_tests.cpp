// The Unix layer's keyboard on a real terminal, through the probe: what only shows with a
// terminal's timing and its kernel input buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "terminal_session.h"

namespace {

constexpr int Wait = 5000;  // a safety limit, not a measured time

bool StartProbe(TerminalSession& s, const std::string& mode) {
    return s.Start({PLATFORM_PROBE, mode}) &&
           s.WaitUntil([&] { return s.RawOutput().find("ready\r\n") != std::string::npos; }, Wait);
}

bool SaysNow(TerminalSession& s, const std::string& line, std::size_t from = 0) {
    return s.WaitUntil([&] { return s.RawOutput().find(line + "\r\n", from) != std::string::npos; },
                       Wait);
}

TEST(UnixInput, LoneEscapeBecomesTheEscKeyAfterItsTimeoutAndTheNextKeyStillComes) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "keys")) << s.LastError();
    for (int round = 0; round < 2; ++round) {
        std::size_t from = s.RawOutput().size();
        auto sent = std::chrono::steady_clock::now();
        s.Send("\x1b");
        // Nothing follows: the Esc key must come on its own, and not before the wait for
        // the rest of a sequence is over.
        ASSERT_TRUE(SaysNow(s, "key 27", from)) << s.RawOutput();
        EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(25));
        // A letter typed later is a key of its own, not the end of an Alt sequence.
        from = s.RawOutput().size();
        s.Send("a");
        ASSERT_TRUE(SaysNow(s, "key 97", from)) << s.RawOutput();
        EXPECT_EQ(s.RawOutput().find("key", from), s.RawOutput().find("key 97", from));
    }
    s.Send("q");
    EXPECT_TRUE(s.WaitExit(Wait).exited);
}

TEST(UnixInput, CtrlCTypedWhileTheProgramWorksIsSeenWithoutAKeyRead) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "break")) << s.LastError();
    s.Send("\x03");
    EXPECT_TRUE(SaysNow(s, "break seen")) << s.RawOutput();
}

TEST(UnixInput, DropKeysThrowsAwayKeysReadAndKeysStillInTheTerminal) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "drop")) << s.LastError();
    s.Send("sab");  // 'a' and 'b' are read into the keyboard buffer
    ASSERT_TRUE(SaysNow(s, "slept"));
    s.Send("cd");   // these stay in the terminal's input
    ASSERT_TRUE(SaysNow(s, "dropped"));
    s.Send("z");
    EXPECT_TRUE(SaysNow(s, "key 122")) << s.RawOutput();
}

TEST(UnixInput, TheKeyboardBufferKeepsFifteenKeysButNeverDropsCtrlC) {
    {
        TerminalSession s;
        ASSERT_TRUE(StartProbe(s, "typeahead")) << s.LastError();
        s.Send("s");
        ASSERT_TRUE(SaysNow(s, "busy"));
        s.Send(std::string(40, 'a'));
        ASSERT_TRUE(SaysNow(s, "counting"));
        s.Send("z");
        EXPECT_TRUE(SaysNow(s, "kept 15")) << s.RawOutput();
    }
    {
        TerminalSession s;
        ASSERT_TRUE(StartProbe(s, "typeahead")) << s.LastError();
        s.Send("s");
        ASSERT_TRUE(SaysNow(s, "busy"));
        s.Send(std::string(40, 'a') + "\x03");
        EXPECT_TRUE(SaysNow(s, "break waiting")) << s.RawOutput();
    }
}

// A read that gives nothing for now is no hang-up: the program goes on and ends as asked.
TEST(UnixInput, AReadRefusedForNowOrInterruptedIsNoHangUp) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "unfinished-reads")) << s.LastError();
    EXPECT_TRUE(SaysNow(s, "refused read kept")) << s.RawOutput();
    EXPECT_TRUE(SaysNow(s, "interrupted read kept")) << s.RawOutput();
    auto end = s.WaitExit(Wait);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
}

// After a resize the screen is drawn in full once, and only once: the next showing of the
// same screen sends next to nothing.
TEST(UnixInput, AResizeRedrawsTheScreenOnce) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "repaint-once")) << s.LastError();
    ASSERT_TRUE(SaysNow(s, "again")) << s.RawOutput();
    const std::string& out = s.RawOutput();
    std::size_t first = out.find("first\r\n"), repainted = out.find("repainted\r\n"), again = out.find("again\r\n");
    ASSERT_TRUE(first != std::string::npos && repainted != std::string::npos && again != std::string::npos);
    std::size_t redraw = repainted - first, next = again - repainted;
    EXPECT_GT(redraw, 2000u);  // all 2000 cells
    EXPECT_LT(next, 100u) << "the same screen again sent " << next << " bytes";
    EXPECT_TRUE(s.WaitExit(Wait).exited);
}

// A Ctrl-C from outside that lands after the look at the flag and before the wait must
// still end the wait: the probe repeats that race hundreds of times.
TEST(UnixInput, ASignalJustBeforeTheWaitStillEndsIt) {
    TerminalSession s;
    ASSERT_TRUE(StartProbe(s, "wake-race")) << s.LastError();
    // Hundreds of rounds, each of them a repaint: a limit well past what they take.
    EXPECT_TRUE(s.WaitUntil([&] { return s.RawOutput().find(" of 400\r\n") != std::string::npos ||
                                         s.RawOutput().find("missed") != std::string::npos; },
                            120000));
    EXPECT_NE(s.RawOutput().find("woke 400 of 400\r\n"), std::string::npos)
        << s.RawOutput().substr(s.RawOutput().rfind("\x1b") + 1);
    EXPECT_TRUE(s.WaitExit(Wait).exited);
}

}  // namespace
