// The program on terminals that cannot show it all: one without cursor addressing is
// refused before anything is sent to it; one without colours (or NO_COLOR) gets the screen
// as a monochrome display showed it, with no colour codes at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "magicitems_session.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int Wait = AnswerWait;

// Terminal entries of the test's own, so that no installed terminfo entry decides.
const char* const TerminalEntries =
    "mi-colour|cursor addressing and eight colours,\n"
    "\tcols#80, lines#25, colors#8, pairs#64,\n"
    "\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, setab=\\E[4%p1%dm, setaf=\\E[3%p1%dm,\n"
    "mi-mono|cursor addressing and no colours,\n"
    "\tcols#80, lines#25,\n"
    "\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
    "mi-nocup|colours but no cursor addressing,\n"
    "\tcols#80, lines#25, colors#8, pairs#64,\n"
    "\tsetab=\\E[4%p1%dm, setaf=\\E[3%p1%dm,\n";

class TerminalKind : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder("mi-terminfo");
        WriteFile(folder / "entries.src", TerminalEntries);
        RunResult compiled = RunCommand({MI_TIC, "-o", (folder / "terminfo").string(),
                                         (folder / "entries.src").string()});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
    }
    void TearDown() override { RemoveFolder(folder); }

    bool Start(TerminalSession& s, const std::string& term, const std::string& noColour) {
        return s.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR,
                       {{"TERM", term},
                        {"TERMINFO", (folder / "terminfo").string()},
                        {"NO_COLOR", noColour},
                        {"MAGICITEMS_PRINTER", "/dev/null/printer"}});
    }

    std::filesystem::path folder;
};

// The SGR parameters of every ESC [ ... m the program sent.
std::vector<int> SgrParameters(const std::string& bytes) {
    std::vector<int> parameters;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) ++end;
        if (end == bytes.size() || bytes[end] != 'm') continue;
        std::string list = bytes.substr(at + 2, end - at - 2);
        std::size_t from = 0;
        for (;;) {
            std::size_t semicolon = list.find(';', from);
            std::string one = list.substr(from, semicolon - from);
            parameters.push_back(one.empty() ? 0 : std::stoi(one));
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
    }
    return parameters;
}

bool IsColourCode(int code) {
    return (code >= 30 && code <= 39) || (code >= 40 && code <= 49) || (code >= 90 && code <= 97) ||
           (code >= 100 && code <= 107);
}

TEST_F(TerminalKind, WithoutCursorAddressingTheProgramIsRefusedBeforeItSendsAnything) {
    for (const char* term : {"dumb", "mi-nocup"}) {
        SCOPED_TRACE(term);
        TerminalSession s;
        ASSERT_TRUE(Start(s, term, "")) << s.LastError();
        ExitStatus end = s.WaitExit(Wait);
        ASSERT_TRUE(end.exited);
        EXPECT_EQ(end.status, 1);
        // One line on standard error, which is the terminal here, and not one byte more.
        EXPECT_EQ(s.RawOutput(),
                  "magicitems: this terminal cannot place the cursor, so the full screen cannot "
                  "be drawn; the commands items, weapons, count and hoard need none (see "
                  "magicitems --help)\r\n");
        EXPECT_TRUE(SameModes(s.MasterTermios(), s.InitialTermios()));
    }
}

struct ColourCase {
    const char* what;
    std::string term;
    std::string noColour;
    bool monochrome;
};

TEST_F(TerminalKind, WithoutColoursTheScreenIsDrawnInReverseAndBright) {
    const ColourCase cases[] = {
        {"NO_COLOR on a colour terminal", "mi-colour", "1", true},
        {"a terminal with no colours", "mi-mono", "", true},
        {"an empty NO_COLOR is not set", "mi-colour", "", false},
        {"a terminal terminfo does not know is drawn on as always", "mi-no-such-terminal", "", false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalSession s;
        ASSERT_TRUE(Start(s, c.term, c.noColour)) << s.LastError();
        ASSERT_TRUE(WaitForMenu(s, Wait)) << s.ScreenDump();
        ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(40, 12).reverse || HighlightedRow(s) == 12; }, Wait));

        int colourCodes = 0;
        for (int code : SgrParameters(s.RawOutput())) colourCodes += IsColourCode(code) ? 1 : 0;
        if (!c.monochrome) {
            EXPECT_GT(colourCodes, 0);
            EXPECT_EQ(HighlightedRow(s), 12);
            s.Kill(SIGKILL);
            continue;
        }
        EXPECT_EQ(colourCodes, 0);
        // The highlight (white on red) reverse and no more, the entries (white on black)
        // bright, the footer (on red) reverse; the text as in colour.
        for (int row = 12; row <= 15; ++row) {
            CellInfo cell = s.Cell(40, row);
            EXPECT_EQ(cell.reverse, row == 12) << row;
            EXPECT_EQ(cell.bold, row != 12) << row;
            EXPECT_EQ(cell.fg, DefaultColour) << row;
            EXPECT_EQ(cell.bg, DefaultColour) << row;
        }
        EXPECT_EQ(s.TextAt(28, 13, 29), "Generate Random Eldri Item(s)");
        EXPECT_TRUE(s.Cell(40, 24).reverse);
        // The highlight moves as in colour.
        s.Send(TypedDown);
        EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(40, 13).reverse && !s.Cell(40, 12).reverse; }, Wait))
            << s.ScreenDump();
        s.Kill(SIGKILL);
    }
}

}  // namespace
