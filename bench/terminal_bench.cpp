// What the program costs a terminal, measured on the real program in a pseudo-terminal:
// bytes for the title screen and for one step in the menu, CPU while it waits in the
// menu, the time to a painted title screen, and how closely the farewell keeps its pace.
//
//   terminal_bench [RUNS]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Start(TerminalSession& s) {
    return s.Start({MAGICITEMS_BINARY}, MAGICITEMS_TABLES_DIR,
                   {{"MAGICITEMS_PRINTER", "/nonexistent/printer"}});
}

bool MenuPainted(TerminalSession& s, int timeout) {
    return s.WaitUntil([&] {
        return s.TextAt(28, 15, 29) == "            Quit             " &&
               s.TextAt(35, 24, 16) == "QOB Technologies";
    }, timeout);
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

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 20;

    std::vector<double> startTimes;
    std::size_t titleBytes = 0, downBytes = 0;
    for (int i = 0; i < runs; ++i) {
        TerminalSession s;
        Clock::time_point begin = Clock::now();
        if (!Start(s) || !MenuPainted(s, 5000)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        startTimes.push_back(Milliseconds(Clock::now() - begin));
        s.Pump(50);
        titleBytes = s.TotalBytes();
        s.MarkBytes();
        s.Send(TypedDown);
        s.WaitUntil([&] { return AnsiToDos(s.Cell(40, 13).bg) == 4; }, 5000);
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
        if (!Start(s) || !MenuPainted(s, 5000)) return 1;
        s.Pump(100);
        long before = CpuTicks(s.Pid());
        s.Pump(3000);  // nothing typed: the program waits in the menu
        long after = CpuTicks(s.Pid());
        std::printf("CPU while waiting 3 s in the menu: %ld clock ticks (%ld per second)\n",
                    after - before, sysconf(_SC_CLK_TCK));

        s.Send(TypedUp);
        s.WaitUntil([&] { return AnsiToDos(s.Cell(40, 15).bg) == 4; }, 5000);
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
    return 0;
}
