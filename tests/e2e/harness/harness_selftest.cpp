// Checks the terminal harness itself against /bin/sh and standard tools.
#include "terminal_session.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Calls that pass 0 instead come after a WaitExit, when the program's output must already be on
// the screen.
constexpr int Wait = 10000;  // safety limit for every wait

// argv running `script` with /bin/sh; `args` become $1, $2, ...
std::vector<std::string> Sh(const std::string& script, const std::vector<std::string>& args = {}) {
    // With -c, the shell takes the first word after the script as $0. The extra "sh" fills that
    // place, so args[0] really is $1.
    std::vector<std::string> argv{"/bin/sh", "-c", script, "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Sgr(31) gives ESC[31m. Sgr(0) clears the colours and attributes set before it.
std::string Sgr(int n) { return "\x1b[" + std::to_string(n) + "m"; }

// The count includes ".", ".." and the descriptor opendir itself holds, so it is too high by a
// fixed amount. That cancels out when two counts are compared, which is the only sound use of it.
// Returns -1 when the folder cannot be opened.
int OpenFdCount() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
}

// The escape sequences travel as $1 and are printed with '%s', so neither the shell nor printf
// interprets them and the terminal gets exactly the bytes built here.
TEST(TerminalSession, PaletteColoursAndAttributes) {
    // Row 1: a few mixed cases. Row 2: each of the 16 foregrounds (SGR 30..37,
    // 90..97). Row 3: each of the 16 backgrounds (SGR 40..47, 100..107).
    std::string out = Sgr(31) + "\x1b[44mAB" + Sgr(0) + Sgr(97) + "C" + Sgr(0) + "D" +
                      "\x1b[1;5;33mE" + Sgr(0) + "\x1b[38;5;200mF" + Sgr(0) + Sgr(7) + "G" +
                      Sgr(0) + "\r\n";
    // The bright half starts again at 90: i = 7 gives 37, i = 8 gives 90 and i = 15 gives 97.
    for (int i = 0; i < 16; ++i) out += Sgr(i < 8 ? 30 + i : 90 + i - 8) + "x";
    out += Sgr(0) + "\r\n";
    for (int i = 0; i < 16; ++i) out += Sgr(i < 8 ? 40 + i : 100 + i - 8) + "y";
    out += Sgr(0);

    TerminalSession s;
    ASSERT_TRUE(s.Start(Sh("printf '%s' \"$1\"", {out}))) << s.LastError();
    ASSERT_TRUE(s.WaitExit(Wait).exited);

    // Cell takes the column first and then the row, both counted from 1, the reverse of the order
    // in ESC[row;colH.
    const auto a = s.Cell(1, 1);
    EXPECT_EQ(a.ch, U'A');
    EXPECT_EQ(a.fg, 1) << "SGR 31 is ANSI red";
    EXPECT_EQ(a.bg, 4) << "SGR 44 is ANSI blue";
    EXPECT_EQ(AnsiToDos(a.fg), 4) << "DOS red";
    EXPECT_EQ(AnsiToDos(a.bg), 1) << "DOS blue";
    EXPECT_FALSE(a.bold);
    EXPECT_FALSE(a.blink);
    // B has no sequence of its own, so this shows that a colour lasts until it is changed or
    // reset.
    EXPECT_EQ(s.Cell(2, 1).fg, 1);

    const auto c = s.Cell(3, 1);
    EXPECT_EQ(c.ch, U'C');
    EXPECT_EQ(c.fg, 15) << "SGR 97 is bright white";
    EXPECT_EQ(c.bg, DefaultColour);

    const auto d = s.Cell(4, 1);
    EXPECT_EQ(d.fg, DefaultColour);
    EXPECT_EQ(d.bg, DefaultColour);

    const auto e = s.Cell(5, 1);
    EXPECT_EQ(e.ch, U'E');
    EXPECT_TRUE(e.bold);
    EXPECT_TRUE(e.blink);
    EXPECT_EQ(e.fg, 3) << "bold must not turn SGR 33 into a bright colour";

    // An index beyond the 16 palette colours is reported as it was sent.
    EXPECT_EQ(s.Cell(6, 1).fg, 200);
    EXPECT_TRUE(s.Cell(7, 1).reverse);
    EXPECT_FALSE(s.Cell(6, 1).reverse);

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(s.Cell(i + 1, 2).fg, i) << "foreground " << i;
        EXPECT_EQ(s.Cell(i + 1, 2).bg, DefaultColour) << "foreground " << i;
        EXPECT_EQ(s.Cell(i + 1, 3).bg, i) << "background " << i;
        EXPECT_EQ(s.Cell(i + 1, 3).fg, DefaultColour) << "background " << i;
    }
}

// ANSI has red in bit 0 and blue in bit 2, DOS the other way round, while green and brightness
// keep their bits. Bright yellow shows it: 11 is binary 1011, and swapping bits 0 and 2 gives
// 1110, which is 14.
TEST(AnsiToDos, MapsEveryPaletteColour) {
    struct Pair {
        const char* name;
        int ansi;
        int dos;
    };
    const Pair pairs[] = {{"black", 0, 0},          {"red", 1, 4},
                          {"green", 2, 2},          {"yellow/brown", 3, 6},
                          {"blue", 4, 1},           {"magenta", 5, 5},
                          {"cyan", 6, 3},           {"light grey", 7, 7},
                          {"dark grey", 8, 8},      {"bright red", 9, 12},
                          {"bright green", 10, 10}, {"bright yellow", 11, 14},
                          {"bright blue", 12, 9},   {"bright magenta", 13, 13},
                          {"bright cyan", 14, 11},  {"white", 15, 15}};
    for (const auto& p : pairs) EXPECT_EQ(AnsiToDos(p.ansi), p.dos) << p.name;
    // One value just outside each end of the palette: both must give -1 rather than some colour.
    EXPECT_EQ(AnsiToDos(-1), -1);
    EXPECT_EQ(AnsiToDos(16), -1);
}

TEST(TerminalSession, CursorPropertiesAndBells) {
    TerminalSession s;
    // Each read holds the script until Enter is sent, so the state after each string can be
    // checked before the next one changes it. Echo is off to keep the typed Enter from moving the
    // cursor.
    ASSERT_TRUE(s.Start(
        Sh("stty -echo; printf '%s' \"$1\"; read x; printf '%s' \"$2\"; read x; printf '%s' \"$3\"",
           {"\x1b[?25l\x1b[3 q\x1b[5;10HX", "\a\a\a\x1b[?25h\x1b[6 q\x1b[6;10HY",
            "\x1b[2 q\x1b[7;10HZ"})))
        << s.LastError();
    // The state before any output counts. This has to come before the first wait, because the
    // script's first string hides the cursor and changes its shape.
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorShape(), CursorStyle::Block);

    // X is the last byte of the string, so once it shows, the sequences before it have taken
    // effect. ESC[5;10H means row 5, column 10, and writing X moves the cursor on to column 11.
    ASSERT_TRUE(s.WaitForText(10, 5, "X", Wait)) << s.ScreenDump();
    EXPECT_FALSE(s.CursorVisible());
    EXPECT_EQ(s.CursorShape(), CursorStyle::Underline);
    EXPECT_TRUE(s.CursorBlink()) << "ESC[3 q is a blinking underline";
    EXPECT_EQ(s.CursorPosition(), std::make_pair(11, 5));
    EXPECT_EQ(s.BellCount(), 0);

    ASSERT_TRUE(s.Send(TypedEnter));
    ASSERT_TRUE(s.WaitForText(10, 6, "Y", Wait)) << s.ScreenDump();
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorShape(), CursorStyle::Bar);
    EXPECT_FALSE(s.CursorBlink()) << "ESC[6 q is a steady bar";
    EXPECT_EQ(s.CursorPosition(), std::make_pair(11, 6));
    // The three \a bytes are in the second string. They print nothing and must not move the
    // cursor.
    EXPECT_EQ(s.BellCount(), 3);

    ASSERT_TRUE(s.Send(TypedEnter));
    ASSERT_TRUE(s.WaitForText(10, 7, "Z", Wait)) << s.ScreenDump();
    EXPECT_EQ(s.CursorShape(), CursorStyle::Block);
    EXPECT_FALSE(s.CursorBlink());
    const auto st = s.WaitExit(Wait);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.status, 0);
}

TEST(TerminalSession, ExitCodesAndSignals) {
    {
        TerminalSession s;
        ASSERT_TRUE(s.Start(Sh("exit 0")));
        const auto st = s.WaitExit(Wait);
        EXPECT_TRUE(st.exited);
        EXPECT_FALSE(st.signaled);
        EXPECT_EQ(st.status, 0);
    }
    {
        TerminalSession s;
        ASSERT_TRUE(s.Start(Sh("exit 7")));
        const auto st = s.WaitExit(Wait);
        EXPECT_TRUE(st.exited);
        EXPECT_EQ(st.status, 7);
    }
    {
        TerminalSession s;
        // $$ is the shell's own process, so the session's direct child dies by the signal and has
        // no exit code.
        ASSERT_TRUE(s.Start(Sh("kill -KILL $$")));
        const auto st = s.WaitExit(Wait);
        EXPECT_FALSE(st.exited);
        EXPECT_TRUE(st.signaled);
        EXPECT_EQ(st.signal, SIGKILL);
    }
    {
        TerminalSession s;
        // With exec, sleep takes over the shell's process, so the signal sent below reaches sleep
        // itself and no grandchild is left behind.
        ASSERT_TRUE(s.Start(Sh("echo sleeping; exec sleep 100")));
        ASSERT_TRUE(s.WaitForScreenContains("sleeping", Wait));
        // A wait that runs out must report "not done" and leave the program running.
        EXPECT_FALSE(s.WaitExit(100).Done()) << "sleep 100 has not ended";
        EXPECT_TRUE(s.Running());
        ASSERT_TRUE(s.Kill(SIGTERM));
        const auto st = s.WaitExit(Wait);
        EXPECT_TRUE(st.signaled);
        EXPECT_EQ(st.signal, SIGTERM);
        EXPECT_FALSE(s.Running());
        EXPECT_FALSE(s.Kill(SIGTERM)) << "no process to signal any more";
    }
}

TEST(TerminalSession, CtrlCInterruptsTheForegroundProgram) {
    TerminalSession s;
    // "ready" is printed after the trap is set, so waiting for it keeps Ctrl-C from arriving too
    // early. Exit code 5 proves the handler ran, since an untrapped SIGINT would end the shell by
    // signal.
    ASSERT_TRUE(
        s.Start(Sh("trap 'echo got-int; exit 5' INT; echo ready; while :; do sleep 0.1; done")));
    ASSERT_TRUE(s.WaitForScreenContains("ready", Wait));
    ASSERT_TRUE(s.Send(TypedCtrlC));
    const auto st = s.WaitExit(Wait);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.status, 5);
    EXPECT_TRUE(s.WaitForScreenContains("got-int", 0)) << s.ScreenDump();
}

TEST(TerminalSession, KeepsEveryByteUntilExitAndScrolls) {
    // Far more than one screen: 2000 lines come to 18890 bytes, with lines of 7 to 10 bytes
    // including "\r\n".
    const int n = 2000;
    TerminalSession s;
    ASSERT_TRUE(s.Start(Sh("i=0; while [ $i -lt $1 ]; do echo line$i; i=$((i+1)); done; exit 3",
                           {std::to_string(n)})));
    const auto st = s.WaitExit(Wait);
    ASSERT_TRUE(st.exited);
    EXPECT_EQ(st.status, 3);

    std::string expected;  // echo's "\n" arrives as "\r\n" (ONLCR)
    for (int i = 0; i < n; ++i) expected += "line" + std::to_string(i) + "\r\n";
    EXPECT_EQ(s.TotalBytes(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(s.RawOutput() == expected) << "raw output differs from what the program wrote";
    // The last line is on row 24 (the cursor sits on the empty row 25).
    const std::string last = "line" + std::to_string(n - 1);
    // RowText pads to the full width: "line1999" is 8 characters, followed by 72 spaces.
    EXPECT_EQ(s.RowText(24), last + std::string(80 - last.size(), ' ')) << s.ScreenDump();
    EXPECT_EQ(s.RowText(25), std::string(80, ' '));
    EXPECT_EQ(s.CursorPosition(), std::make_pair(1, 25));
}

TEST(TerminalSession, SendsKeyBytesVerbatimAndCountsBytesSinceMark) {
    TerminalSession s;
    // R is printed after stty, so seeing it means raw mode is on and keys reach dd without a line
    // end. dd stops after 7 bytes: three for each arrow and one for Enter.
    ASSERT_TRUE(s.Start(Sh("stty raw -echo; printf R; dd bs=1 count=7 2>/dev/null | od -An -tx1")));
    ASSERT_TRUE(s.WaitForText(1, 1, "R", Wait)) << s.ScreenDump();
    // Marked once R has arrived, so only od's output is counted. With echo off, the keys add
    // nothing.
    s.MarkBytes();
    ASSERT_TRUE(s.Send(TypedUp));
    ASSERT_TRUE(s.Send(TypedLeft));
    ASSERT_TRUE(s.Send(TypedEnter));
    ASSERT_TRUE(s.WaitExit(Wait).exited);
    // Raw mode: no ICRNL on input, no ONLCR on output.
    const std::string expected = " 1b 5b 41 1b 5b 44 0d\n";
    EXPECT_EQ(s.BytesSinceMark(), expected.size());
    ASSERT_GE(s.RawOutput().size(), expected.size());
    EXPECT_EQ(s.RawOutput().substr(s.RawOutput().size() - expected.size()), expected);
    // R left the cursor in column 2, and no carriage return was sent, so od's line starts there.
    // The final newline is cut off because it is not a cell.
    EXPECT_TRUE(s.WaitForText(2, 1, expected.substr(0, expected.size() - 1), 0)) << s.ScreenDump();
}

TEST(TerminalSession, AnswersCursorPositionQuery) {
    // A real terminal answers ESC[6n with ESC[row;colR; so must the harness.
    TerminalSession s;
    // The expected answer ESC[3;7R is 6 bytes long, which is what dd reads. Without an answer dd
    // would block until the wait runs out.
    ASSERT_TRUE(s.Start(Sh(
        "stty raw -echo; printf '\\033[3;7H\\033[6n'; dd bs=1 count=6 2>/dev/null | od -An -c")));
    ASSERT_TRUE(s.WaitExit(Wait).exited);
    EXPECT_TRUE(s.WaitForScreenContains("033   [   3   ;   7   R", 0)) << s.ScreenDump();
}

TEST(TerminalSession, ResizeReachesTheProgramAndTheScreen) {
    TerminalSession s;
    // The shell runs a trap only between commands, so the short sleep bounds how long the new size
    // takes to show.
    ASSERT_TRUE(
        s.Start(Sh("trap 'stty size; printf \"\\033[1;95HW\"' WINCH; stty size; "
                   "while :; do sleep 0.05; done")));
    ASSERT_TRUE(s.WaitForText(1, 1, "25 80", Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.Resize(30, 100));
    EXPECT_EQ(s.Rows(), 30);
    EXPECT_EQ(s.Cols(), 100);
    ASSERT_TRUE(s.WaitForScreenContains("30 100", Wait)) << s.ScreenDump();
    ASSERT_TRUE(s.WaitForText(95, 1, "W", Wait)) << "column 95 exists only on a 100-column screen\n"
                                                 << s.ScreenDump();
    // The row holds only ASCII, so its length in bytes equals its number of columns.
    EXPECT_EQ(s.RowText(1).size(), 100u);
    EXPECT_THROW(s.Cell(101, 1), std::out_of_range);
}

TEST(TerminalSession, EnvironmentDirectoryAndTerminalStreams) {
    {
        TerminalSession s;
        // [ -t n ] is true only for a terminal, so ttys-ok needs all three standard streams to be
        // on the pty.
        ASSERT_TRUE(s.Start(Sh("pwd; echo \"T=$TERM L=$LANG F=$FOO\"; [ -t 0 ] && [ -t 1 ] && [ -t "
                               "2 ] && echo ttys-ok"),
                            "/tmp", {{"FOO", "bar"}}));
        ASSERT_TRUE(s.WaitExit(Wait).exited);
        // The trailing space makes sure the path ends there and is not just the start of a longer
        // one.
        EXPECT_TRUE(s.WaitForText(1, 1, "/tmp ", 0)) << s.ScreenDump();
        EXPECT_TRUE(s.WaitForText(1, 2, "T=xterm-256color L=C.UTF-8 F=bar ", 0)) << s.ScreenDump();
        EXPECT_TRUE(s.WaitForText(1, 3, "ttys-ok", 0)) << s.ScreenDump();
    }
    {
        TerminalSession s;
        // Variables given by the caller replace the harness's own TERM and LANG.
        ASSERT_TRUE(
            s.Start(Sh("echo \"T=$TERM L=$LANG\""), "", {{"TERM", "vt100"}, {"LANG", "C"}}));
        ASSERT_TRUE(s.WaitExit(Wait).exited);
        EXPECT_TRUE(s.WaitForText(1, 1, "T=vt100 L=C ", 0)) << s.ScreenDump();
    }
    {
        TerminalSession s;
        // A program that cannot be executed makes Start itself fail, with the failing step named
        // in LastError, instead of looking like a program that ran and exited.
        EXPECT_FALSE(s.Start({"/nonexistent/program"}));
        EXPECT_NE(s.LastError().find("exec"), std::string::npos) << s.LastError();
    }
    {
        TerminalSession s;
        EXPECT_FALSE(s.Start(Sh("true"), "/nonexistent/dir"));
        EXPECT_NE(s.LastError().find("chdir"), std::string::npos) << s.LastError();
    }
}

TEST(TerminalSession, TermiosBeforeAndAfterTheProgram) {
    const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
    {
        // A program that leaves the terminal raw.
        TerminalSession s;
        ASSERT_TRUE(s.Start(Sh("stty raw -echo")));
        // The script may already have run stty by now, so these checks hold only if the modes were
        // recorded before the program started.
        const termios before = s.InitialTermios();
        EXPECT_EQ(before.c_lflag & lflags, lflags);
        EXPECT_EQ(before.c_iflag & ICRNL, tcflag_t{ICRNL});
        EXPECT_EQ(before.c_oflag & (OPOST | ONLCR), tcflag_t{OPOST | ONLCR});
        EXPECT_EQ(before.c_cc[VINTR], 0x03);
        EXPECT_EQ(before.c_lflag, TerminalSession::DefaultTermios().c_lflag);
        EXPECT_EQ(before.c_iflag, TerminalSession::DefaultTermios().c_iflag);
        EXPECT_EQ(before.c_oflag, TerminalSession::DefaultTermios().c_oflag);
        ASSERT_TRUE(s.WaitExit(Wait).exited);
        // The modes can still be read after the program has ended, which is how a test sees what
        // state it left behind.
        const termios after = s.MasterTermios();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(after.c_oflag & OPOST, 0u);
    }
    {
        // A program that goes raw (visibly: LF without CR) and restores the modes.
        TerminalSession s;
        ASSERT_TRUE(
            s.Start(Sh("saved=$(stty -g); stty raw -echo; printf 'a\\nb'; stty \"$saved\"")));
        ASSERT_TRUE(s.WaitExit(Wait).exited);
        // b below and to the right of a proves that raw mode was really on. Without this, the
        // comparison below would also pass if the modes had never changed.
        EXPECT_EQ(s.Cell(2, 2).ch, U'b') << s.ScreenDump();
        EXPECT_EQ(s.Cell(1, 2).ch, U' ') << s.ScreenDump();
        const termios before = s.InitialTermios();
        const termios after = s.MasterTermios();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
    }
}

TEST(TerminalSession, Utf8AndDoubleWidthCells) {
    TerminalSession s;
    ASSERT_TRUE(s.Start(Sh("printf '%s' \"$1\"", {"\u2554\u2550\u2557\u4e2dX\xc3\xa9"})));
    ASSERT_TRUE(s.WaitExit(Wait).exited);
    EXPECT_EQ(s.Cell(1, 1).ch, U'\u2554');
    EXPECT_EQ(s.Cell(2, 1).ch, U'\u2550');
    EXPECT_EQ(s.Cell(3, 1).ch, U'\u2557');
    EXPECT_EQ(s.Cell(4, 1).ch, U'\u4e2d');
    // The wide character covers columns 4 and 5. The second of them holds no character, so X lands
    // in column 6.
    EXPECT_EQ(s.Cell(4, 1).width, 2);
    EXPECT_EQ(s.Cell(5, 1).ch, char32_t{0});
    EXPECT_EQ(s.Cell(6, 1).ch, U'X');
    EXPECT_EQ(s.Cell(7, 1).ch, U'\u00e9');
    EXPECT_EQ(s.Cell(8, 1).ch, U' ');
    EXPECT_EQ(s.Cell(8, 1).text, U" ");
    // The text fills seven columns with only six characters, as the empty half of the wide one
    // adds nothing to the row. That leaves 73 spaces.
    EXPECT_EQ(s.RowText(1), "\u2554\u2550\u2557\u4e2dX\u00e9" + std::string(80 - 7, ' '));
    EXPECT_TRUE(s.WaitForText(1, 1, "\u2554\u2550\u2557", 0));
    // The text must start exactly at the given column; being elsewhere in the row is not enough.
    EXPECT_FALSE(s.WaitForText(2, 1, "\u2554", 0));
}

TEST(TerminalSession, DestructorKillsAndReapsAndClosesEverything) {
    const int fdsBefore = OpenFdCount();
    ASSERT_GT(fdsBefore, 0);
    pid_t pid = -1;
    {
        TerminalSession s;
        ASSERT_TRUE(s.Start(Sh("echo up; exec sleep 100")));
        ASSERT_TRUE(s.WaitForScreenContains("up", Wait));
        // Kept outside the block, because the process is looked up after the session is gone.
        pid = s.Pid();
        ASSERT_GT(pid, 0);
        EXPECT_GT(OpenFdCount(), fdsBefore) << "the session holds the pty master";
    }
    errno = 0;
    // A child still running would give 0 and an unreaped one its pid. Only one already waited for
    // gives -1 with ECHILD.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the child was left unreaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(OpenFdCount(), fdsBefore);
}

}  // namespace
