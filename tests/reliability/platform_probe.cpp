// The Unix layer alone on a terminal, for tests of what only shows there: the lone-Esc
// timeout, the look for a waiting Ctrl-C, the input flush and the keyboard buffer's bound.
// It reports on standard output, one line per event, and waits for the test's bytes.
//
//   platform_probe keys | break | drop | typeahead | wake-race | exit-race
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/unix/layer.h"
#include "platform/unix/terminal.h"
#include "platform/shared/write_all.h"

namespace {

void Report(const std::string& line) {
    std::string text = line + "\r\n";
    WriteAll(STDOUT_FILENO, text.data(), text.size());
}

// Sleeps without reading the keyboard: what is typed meanwhile stays in the terminal.
void SleepNotReading(int milliseconds) {
    timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// Waits until the test's next bytes are in the terminal, without reading them.
void AwaitInputNotReading() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, -1) <= 0) {
    }
    SleepNotReading(50);  // the rest of the same write
}

// Every key, as it comes, until a 'q'.
void Keys() {
    Report("ready");
    for (;;) {
        int key = Platform.NextKey();
        Report("key " + std::to_string(key));
        if (key == 'q') return;
    }
}

// Works without reading keys, looking for Ctrl-C now and then, as a long run to a file does.
void Break() {
    Report("ready");
    while (!Platform.BreakPending()) SleepNotReading(2);
    Report("break seen");
}

// Keys read into the buffer and keys still in the terminal are both thrown away.
void Drop() {
    Report("ready");
    while (Platform.NextKey() != 's') {
    }
    Platform.Sleep(200);  // takes in what follows the 's'
    Report("slept");
    AwaitInputNotReading();
    Platform.DropKeys();
    Report("dropped");
    Report("key " + std::to_string(Platform.NextKey()));
}

// Keys typed while the program is busy: how many are kept.
void Typeahead() {
    Report("ready");
    while (Platform.NextKey() != 's') {
    }
    Report("busy");
    AwaitInputNotReading();
    Platform.Sleep(100);
    if (Platform.BreakPending()) {
        Report("break waiting");
        return;
    }
    Report("counting");
    int kept = 0;
    while (Platform.NextKey() != 'z') ++kept;
    Report("kept " + std::to_string(kept));
}

using Clock = std::chrono::steady_clock;

// Signals for the races come from a thread of the probe's own, as from outside: it blocks
// them all, so each one goes to the main thread.
void BlockSignalsInThisThread() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

void SpinUntil(Clock::time_point when) {
    while (Clock::now() < when) {
    }
}

// A Ctrl-C from outside (SIGINT) while a repaint runs just before the wait for a key: the
// wait must end at once, round after round. The repaint is what a resize coming with the
// Ctrl-C brings, and it holds the main thread between its look at the flag and the wait
// long enough for a signal to land there often. A round not over within a second (a
// wake takes microseconds) is a wake that was missed.
void WakeRace() {
    constexpr int Rounds = 400;
    std::uint8_t screen[ScreenBytes];
    for (int i = 0; i < ScreenBytes; i += 2) {
        screen[i] = static_cast<std::uint8_t>('a' + (i / 2) % 26);
        screen[i + 1] = static_cast<std::uint8_t>(1 + (i / 2) % 15);
    }
    Platform.Present(screen, 1, 1, CursorHidden, 0);
    std::atomic<int> started{0}, finished{0};
    std::atomic<long long> window{20000};  // nanoseconds in which to send the signal
    std::thread sender([&] {
        BlockSignalsInThisThread();
        std::mt19937 random(20261223);
        for (int round = 1; round <= Rounds; ++round) {
            while (started.load() < round) {
            }
            auto go = Clock::now();
            SpinUntil(go + std::chrono::nanoseconds(random() % static_cast<unsigned>(window.load())));
            kill(getpid(), SIGINT);
            auto deadline = Clock::now() + std::chrono::seconds(1);
            while (finished.load() < round) {
                if (Clock::now() > deadline) {
                    Report("missed the wake in round " + std::to_string(round));
                    LeaveTerminal(3);
                }
            }
        }
    });
    Report("ready");
    int woke = 0;
    for (int round = 1; round <= Rounds; ++round) {
        BreakSeen = 0;
        RepaintWanted = 1;
        auto begun = Clock::now();
        started.store(round);
        if (Platform.NextKey() == KeyBreak) ++woke;
        long long took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begun).count();
        window.store(std::clamp(took, 1000LL, 10000000LL));
        finished.store(round);
    }
    sender.join();
    Report("woke " + std::to_string(woke) + " of " + std::to_string(Rounds));
}

// A signal that ends the program (SIGTERM) sent from outside just as the program ends on
// its own, `delayNanoseconds` after the signal has gone: the terminal is restored once,
// whichever comes first, and never again by a handler cutting into the end.
void ExitRace(long long delayNanoseconds) {
    std::atomic<bool> waiting{false}, go{false};
    std::thread sender([&] {
        BlockSignalsInThisThread();
        waiting.store(true);
        while (!go.load()) {
        }
        kill(getpid(), SIGTERM);
    });
    sender.detach();
    Report("ready");
    while (!waiting.load()) {
    }
    auto sent = Clock::now();
    go.store(true);
    SpinUntil(sent + std::chrono::nanoseconds(delayNanoseconds));
    Platform.Exit(7);
}

// A resize redraws the whole screen once; the same screen shown again after it sends no
// more than a screen that has not changed would.
void RepaintOnce() {
    std::uint8_t screen[ScreenBytes];
    for (int i = 0; i < ScreenBytes; i += 2) {
        screen[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
        screen[i + 1] = 0x1e;
    }
    Report("ready");
    Platform.Present(screen, 1, 1, CursorNormal, 0);
    Report("first");
    raise(SIGWINCH);
    Platform.Present(screen, 1, 1, CursorNormal, 0);
    Report("repainted");
    Platform.Present(screen, 1, 1, CursorNormal, 0);
    Report("again");
}

void NoteAlarm(int) {}

// Reads of the terminal that give no bytes and no hang-up: one refused for now (another
// program left the terminal non-blocking) and one cut short by a signal.
void UnfinishedReads() {
    Report("ready");
    int flags = fcntl(STDIN_FILENO, F_GETFL);
    fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
    ReadTerminalInput();
    fcntl(STDIN_FILENO, F_SETFL, flags);
    Report("refused read kept");
    struct sigaction action {};
    action.sa_handler = NoteAlarm;  // no SA_RESTART: the read ends with EINTR
    sigaction(SIGALRM, &action, nullptr);
    itimerval once{{0, 0}, {0, 100000}};
    setitimer(ITIMER_REAL, &once, nullptr);
    ReadTerminalInput();
    Report("interrupted read kept");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !StartUnixPlatform()) return 2;
    std::string mode = argv[1];
    if (mode == "keys") Keys();
    else if (mode == "break") Break();
    else if (mode == "drop") Drop();
    else if (mode == "typeahead") Typeahead();
    else if (mode == "wake-race") WakeRace();
    else if (mode == "unfinished-reads") UnfinishedReads();
    else if (mode == "repaint-once") RepaintOnce();
    else if (mode == "exit-race" && argc == 3) ExitRace(std::stoll(argv[2]));
    Platform.Exit(0);
}
