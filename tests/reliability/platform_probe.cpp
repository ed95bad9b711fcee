// The Unix layer alone on a terminal, for tests of what only shows there: the lone-Esc
// timeout, the look for a waiting Ctrl-C, the input flush and the keyboard buffer's bound.
// It reports on standard output, one line per event, and waits for the test's bytes.
//
//   platform_probe keys | break | drop | typeahead
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/unix_platform.h"
#include "platform/write_all.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !StartUnixPlatform()) return 2;
    std::string mode = argv[1];
    if (mode == "keys") Keys();
    else if (mode == "break") Break();
    else if (mode == "drop") Drop();
    else if (mode == "typeahead") Typeahead();
    Platform.Exit(0);
}
