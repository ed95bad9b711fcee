// The command line, read before the terminal is touched: options that answer at once
// (--help, --version, a mistake) end the program there; the rest set up the run.
#pragma once

#include <string>

// What ReadCommandLine returns when the program should go on to the full screen.
constexpr int GoOnToFullScreen = -1;
// The exit status for a command line that is not understood, as Unix programs use it.
constexpr int ExitUsage = 2;

// Acts on every option in order. Returns GoOnToFullScreen, or the exit status to end with
// at once after the help, the version or the usage (on standard error) has been written.
int ReadCommandLine(int argc, char** argv);

// A command line that is not understood: "magicitems: " and the message, then the pointer
// to the help, on standard error. Returns ExitUsage.
int UsageMistake(const std::string& message);

// "magicitems 1.0.0"
const char* VersionText();
