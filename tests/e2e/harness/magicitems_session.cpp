/*
 * Steers the program through a TerminalSession by matching text and colours at fixed screen cells
 * and sending keys. StartItemRun doesn't check its starting screen, so WaitForMenu should succeed
 * first. For printer tests, a FIFO filled beforehand blocks the program's writes, which its
 * current system call then reveals.
 */
#include "magicitems_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/dos_colours.h"

bool WaitForMenu(TerminalSession& s, int timeoutMs) {
    return s.WaitForText(28, 15, "            Quit             ", timeoutMs) &&
           s.WaitForText(35, 24, "QOB Technologies", timeoutMs);
}

int HighlightedRow(const TerminalSession& s) {
    for (int row = 12; row <= 15; ++row) {
        if (AnsiToDos(s.Cell(40, row).bg) == ColourRed) return row;
    }
    return 0;
}

bool StartItemRun(TerminalSession& s, std::string_view count, int destination, int timeoutMs) {
    s.Send(TypedDown);
    s.Send(TypedEnter);
    if (!s.WaitForText(20, 15, "Number of Items to Generate: [  ]", timeoutMs)) return false;
    s.Send(std::string(count) + "\r");
    if (!s.WaitForText(30, 16, "   On  Screen    ", timeoutMs)) return false;
    // The first entry starts highlighted, so destination 3 takes two Downs.
    for (int entry = 1; entry < destination; ++entry) s.Send(TypedDown);
    s.Send(TypedEnter);
    return true;
}

bool WaitsOnThePrinter(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string firstArgument;
    // A process on the CPU reads as "running", which fails the number extraction and gives false.
    if (!(file >> number >> firstArgument)) return false;
    // On x86-64, 1 is write and 7 is poll; arguments are in hex.
    return (number == 1 && std::stol(firstArgument, nullptr, 16) != 1) || number == 7;
}

StuckPrinter::StuckPrinter(const std::string& folder) : path(folder + "/printer") {
    if (mkfifo(path.c_str(), 0666) != 0) return;
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (filler < 0) return;
    const std::string page(4096, '\0');
    for (;;) {
        ssize_t n = write(filler, page.data(), page.size());
        // A non-blocking write of at most PIPE_BUF bytes goes in whole or fails, so single bytes
        // use up any smaller remainder.
        if (n <= 0) n = write(filler, page.data(), 1);
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    // The bytes stay in the pipe because reader is still open.
    close(filler);
}

StuckPrinter::~StuckPrinter() {
    if (reader >= 0) close(reader);
}
