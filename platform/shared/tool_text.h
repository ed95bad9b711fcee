// How the table tool's text reaches its reader. The tool makes UTF-8 text (and, for
// decode --cp437, code page 437 bytes); a Windows console is given the characters
// themselves, as the program's own output is, for it would show UTF-8 bytes in its code
// page; a terminal, a pipe and a file get the bytes as they are. Each platform layer has
// its own (posix/tool_text.cpp, windows/tool_text.cpp).
#pragma once

#include <cstddef>

// The help's sentence on the table search, without its line end; and what a console, a
// pipe and a file are given, as the help's last paragraph (empty where all get the same
// bytes).
extern const char* const ToolTableSearchHelp;
extern const char* const ToolOutputHelp;

// Called first of all: std::cout and std::cerr are then written as WriteText writes; on
// Windows, a console of the tool's own (started from Explorer) waits for a key at the end.
void StartToolText();
// Where the build offers it (Windows), text to a pipe or a file in code page 437 from now
// on, for a console program such as more that reads its input in the console's code page.
// The option that asks for it, and its help lines; both nullptr where there is none.
extern const char* const Cp437OutputOption;
extern const char* const Cp437OutputHelp;
void WriteCp437ToPipes();
// Writes all the text to `fd`; `cp437` says the bytes are code page 437, not UTF-8.
// 0 or the errno of the failure.
int WriteText(int fd, const void* text, std::size_t size, bool cp437 = false);
// Whether a control byte written to `fd` reaches a terminal that would act on it.
bool ControlBytesReachTerminal(int fd);
