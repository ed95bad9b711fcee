// What the program costs a terminal, measured on the real program in a pseudo-terminal:
// bytes for the title screen and for one step in the menu, CPU while it waits in the
// menu, the time to a painted title screen, how closely the farewell keeps its pace, the
// bytes of one whole session, and the time from Ctrl-C to the end where an odd file or a
// stuck printer is in the way.
//
//   terminal_bench [RUNS]       everything
//   terminal_bench session [RUNS]
//   terminal_bench odd-files [RUNS]
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "magicitems_session.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Start(TerminalSession& s) {
    return s.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR,
                   {{"MAGICITEMS_PRINTER", "/dev/null/printer"}});
}

// User plus system CPU time of a process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t at = line.rfind(')');
    if (at == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = at + 2; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += line[i];
        }
    }
    // Fields from the state on: utime is the 12th, stime the 13th.
    return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool HighlightOn(TerminalSession& s, int row) {
    return s.WaitUntil([&] { return HighlightedRow(s) == row; }, 10000);
}

bool ContinueMark(TerminalSession& s, int timeoutMs = 10000) {
    return s.WaitForText(75, 23, "<CR>", timeoutMs);
}

// From the main menu entry above `row`: down to it and Enter.
bool TakeEntryBelow(TerminalSession& s, int row) {
    if (!HighlightOn(s, row - 1)) return false;
    s.Send(TypedDown);
    if (!HighlightOn(s, row)) return false;
    s.Send(TypedEnter);
    return true;
}

// Main menu entry `row` from the one above it, `count` at its question, On Screen.
bool OnScreenRun(TerminalSession& s, int row, const std::string& question, const std::string& count) {
    if (!TakeEntryBelow(s, row) || !s.WaitForText(20, 15, question, 10000)) return false;
    s.Send(count + "\r");
    if (!s.WaitForText(30, 16, "   On  Screen    ", 10000)) return false;
    s.Send(TypedEnter);
    return true;
}

// One whole session: the title, a level roll, ten items on screen, one intelligent
// weapon's sheet, Quit. Returns every byte the program sent, or 0 when a step failed.
std::size_t SessionBytes() {
    TerminalSession s;
    if (!Start(s) || !WaitForMenu(s, 5000)) return 0;
    s.Send(TypedEnter);
    if (!s.WaitForText(27, 12, "Please Select your Level:", 10000)) return 0;
    s.Send(TypedEnter);
    if (!ContinueMark(s)) return 0;
    s.Send("x");
    if (!OnScreenRun(s, 13, "Number of Items to Generate: [  ]", "10")) return 0;
    for (int item = 1; item <= 10; ++item) {
        if (!s.WaitForText(18, 15, "Item # " + std::to_string(item) + ": ", 10000) ||
            !ContinueMark(s)) {
            return 0;
        }
        s.Send("x");
    }
    if (!OnScreenRun(s, 14, "Number of Weapons to Generate: [  ]", "1")) return 0;
    // A sheet page is up to nine rows typed at 20 ms a letter: longer than an item.
    if (!s.WaitForText(3, 15, "Weapon # 1: ", 10000) ||
        !ContinueMark(s, TypingWait(9 * 80, 20) + TypingWait(4, 30))) {
        return 0;
    }
    s.Send("x");
    if (!TakeEntryBelow(s, 15)) return 0;
    ExitStatus exit = s.WaitExit(20000);
    if (!exit.exited || exit.status != 0) return 0;
    return s.TotalBytes();
}

void ReportSessionBytes(int runs) {
    std::vector<double> bytes;
    for (int i = 0; i < runs; ++i) {
        std::size_t n = SessionBytes();
        if (n == 0) {
            std::fprintf(stderr, "the scripted session did not run through\n");
            return;
        }
        bytes.push_back(static_cast<double>(n));
    }
    std::sort(bytes.begin(), bytes.end());
    std::printf("bytes for one whole session (title, level roll, ten items, one weapon, Quit): "
                "median %.0f, least %.0f, most %.0f over %d runs\n",
                Median(bytes), bytes.front(), bytes.back(), runs);
}

// --- Ctrl-C where an odd file or a stuck printer is in the way ----------------------------

// Starts a run of items to a file or the printer in `folder`, sends Ctrl-C once the
// program has reached the odd file (it waits, or it has stopped on its own), and returns
// the milliseconds from Ctrl-C to the end, or -1 where it did not end within 10 s.
double CtrlCToExit(const std::string& folder, bool toPrinter, const std::string& printer) {
    TerminalSession s;
    if (!s.Start({MAGICITEMS_BINARY}, folder, {{"MAGICITEMS_PRINTER", printer}}) ||
        !WaitForMenu(s, 5000) || !StartItemRun(s, "20", toPrinter ? 3 : 2, 10000)) {
        return -1;
    }
    if (toPrinter) {
        if (!s.WaitForText(16, 15, "Press enter when your printer is ready for use.", 10000)) return -1;
        s.Send("\r");
    } else {
        if (!s.WaitForText(26, 15, "FileName : [        ]", 10000)) return -1;
        s.Send("Loot\r");
    }
    if (toPrinter && !s.WaitUntil([&] { return WaitsOnThePrinter(s.Pid()); }, 10000)) return -1;
    s.Pump(300);
    if (!s.Running()) return -2;  // stopped on its own: no Ctrl-C needed
    Clock::time_point sent = Clock::now();
    s.Send(TypedCtrlC);
    ExitStatus exit = s.WaitExit(10000);
    if (!exit.Done()) return -1;
    return Milliseconds(Clock::now() - sent);
}

void ReportOddFiles(int runs) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& folder)> make;
        bool toPrinter;
    };
    auto everyTable = [](const std::function<bool(const std::string&)>& make) {
        return [make](const std::string& folder) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::string path = entry.path().string();
                if (path.size() < 4 || path.substr(path.size() - 4) != ".dat") continue;
                std::filesystem::remove(path);
                if (!make(path)) return false;
            }
            return true;
        };
    };
    std::unique_ptr<StuckPrinter> stuckPrinter;
    const Case cases[] = {
        {"tables are FIFOs", everyTable([](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0; }), false},
        {"tables link to /dev/zero", everyTable([](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }), false},
        {"tables are folders", everyTable([](const std::string& p) { return mkdir(p.c_str(), 0777) == 0; }), false},
        {"Loot.eld is a FIFO", [](const std::string& f) { return mkfifo((f + "/Loot.eld").c_str(), 0666) == 0; }, false},
        {"Loot.eld links outside", [](const std::string& f) { return symlink("/tmp/mi-bench-outside", (f + "/Loot.eld").c_str()) == 0; }, false},
        {"printer FIFO that takes nothing", [&stuckPrinter](const std::string& f) {
             stuckPrinter = std::make_unique<StuckPrinter>(f);
             return stuckPrinter->reader >= 0;
         }, true},
    };
    double longest = 0;
    for (const Case& c : cases) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            std::string folder = FolderWithTables(MAGICITEMS_TABLES_DIR, "mi-bench").string();
            if (!c.make(folder)) {
                std::fprintf(stderr, "%s: could not be set up\n", c.what);
                return;
            }
            double ms = CtrlCToExit(folder, c.toPrinter, folder + "/printer");
            stuckPrinter.reset();
            std::filesystem::remove_all(folder);
            if (ms == -2) {
                times.clear();
                break;
            }
            if (ms < 0) {
                std::printf("odd file, %s: did NOT end within 10 s of Ctrl-C\n", c.what);
                return;
            }
            times.push_back(ms);
        }
        if (times.empty()) {
            std::printf("odd file, %-32s stopped on its own before any Ctrl-C\n",
                        (std::string(c.what) + ":").c_str());
            continue;
        }
        double most = *std::max_element(times.begin(), times.end());
        longest = std::max(longest, most);
        std::printf("odd file, %-32s Ctrl-C to exit: median %.2f ms, most %.2f ms\n",
                    (std::string(c.what) + ":").c_str(), Median(times), most);
    }
    std::printf("odd files: longest time from Ctrl-C to exit %.2f ms over %d runs of each case\n",
                longest, runs);
}

}  // namespace

int main(int argc, char** argv) {
    std::string part = argc > 1 && std::atoi(argv[1]) == 0 ? argv[1] : "";
    if (part == "session") {
        ReportSessionBytes(argc > 2 ? std::atoi(argv[2]) : 5);
        return 0;
    }
    if (part == "odd-files") {
        ReportOddFiles(argc > 2 ? std::atoi(argv[2]) : 5);
        return 0;
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 20;

    std::vector<double> startTimes;
    std::size_t titleBytes = 0, downBytes = 0;
    for (int i = 0; i < runs; ++i) {
        TerminalSession s;
        Clock::time_point begin = Clock::now();
        if (!Start(s) || !WaitForMenu(s, 5000)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        startTimes.push_back(Milliseconds(Clock::now() - begin));
        s.Pump(50);
        titleBytes = s.TotalBytes();
        s.MarkBytes();
        s.Send(TypedDown);
        s.WaitUntil([&] { return HighlightedRow(s) == 13; }, 5000);
        s.Pump(50);
        downBytes = s.BytesSinceMark();
        s.Kill(SIGKILL);
    }
    std::printf("start-up to a painted title screen: median %.2f ms over %d runs (fork and exec included)\n",
                Median(startTimes), runs);
    std::printf("bytes for the whole title screen:  %zu\n", titleBytes);
    std::printf("bytes for one Down in the menu:    %zu\n", downBytes);

    {
        TerminalSession s;
        if (!Start(s) || !WaitForMenu(s, 5000)) return 1;
        s.Pump(100);
        long before = CpuTicks(s.Pid());
        s.Pump(3000);  // nothing typed: the program waits in the menu
        long after = CpuTicks(s.Pid());
        std::printf("CPU while waiting 3 s in the menu: %ld clock ticks (%ld per second)\n",
                    after - before, sysconf(_SC_CLK_TCK));

        s.Send(TypedUp);
        s.WaitUntil([&] { return HighlightedRow(s) == 15; }, 5000);
        s.Send(TypedEnter);
        // From the first letter of the farewell to the end of the program: 35 letters at
        // 130 ms each and the pause of a second after them.
        s.WaitUntil([&] { return s.TextAt(1, 3, 1) == "I"; }, 5000);
        Clock::time_point first = Clock::now();
        ExitStatus exit = s.WaitExit(20000);
        double measured = Milliseconds(Clock::now() - first);
        double expected = 35 * 130 + 1000 - 0;  // the first letter's own pause is in it
        std::printf("farewell, first letter to exit:   %.1f ms (35 x 130 + 1000 = %.0f ms; %+.2f %%), status %d\n",
                    measured, expected, 100.0 * (measured - expected) / expected, exit.status);
    }
    ReportSessionBytes(5);
    ReportOddFiles(5);
    return 0;
}
