// What the parts of the Unix terminal layer share: the raw mode with its restore and the
// signals (raw_mode.cpp), the printer (printer.cpp), the input loop (input.cpp) and the
// output (output.cpp). Below the seam only; nothing above it includes this.
#pragma once

#include <signal.h>

#include <cstdint>

#include "platform/platform.h"

// --- raw mode, restore, signals (raw_mode.cpp) --------------------------------------
void EnterRawMode();
// Blocks every signal, restores the terminal and ends the process: the one way out, so
// that nothing can come between the restore and the end.
[[noreturn]] void LeaveTerminal(int status);
// The terminal is gone: ends the program with 129.
[[noreturn]] void HangUp();
void UnixExit(int status);

// --- the printer (printer.cpp) ------------------------------------------------------
// Opens the printer once: MAGICITEMS_PRINTER, else /dev/usb/lp0 if it exists, else
// /dev/lp0. A failure is remembered for the first write of a printer run.
void UnixOpenPrinter();
int UnixWritePrinter(const std::uint8_t* bytes, int size);

// --- input (input.cpp) --------------------------------------------------------------
// Set by signal handlers, read by the main flow.
extern volatile sig_atomic_t BreakSeen;
extern volatile sig_atomic_t RepaintWanted;
// A byte into the wake pipe ends a wait in progress; safe in a signal handler.
void Wake();
bool OpenWakePipe();
// The wake pipe's reading end, for waits elsewhere in the layer.
int WakeDescriptor();
void DrainWakePipe();
// Reads what the terminal has sent; a hang-up ends the program.
void ReadTerminalInput();
// The keyboard buffer holds this many keys, as the PC's did; further ones are dropped.
constexpr int KeyBufferSize = 15;
int UnixNextKey();
bool UnixBreakPending();
void UnixDropKeys();
void UnixSleep(int milliseconds);
void UnixTimeOfDay(int* hour, int* minute, int* second, int* hundredths);
// For a write to a slow device: waits until `fd` may take more, reading the keyboard
// meanwhile. Returns false, giving the write up, once Ctrl-C has been pressed.
bool WaitForRoomOrBreak(int fd);

// --- what the terminal can show (terminal_kind.cpp) ---------------------------------
enum TerminalKind { TerminalWithoutCursor, TerminalMonochrome, TerminalInColour };
// TERM=dumb or an entry without cursor addressing cannot hold the screen; NO_COLOR set and
// not empty, or an entry with fewer than 8 colours, gets it without colours.
TerminalKind ReadTerminalKind();

// --- output (output.cpp) ------------------------------------------------------------
void ConfigureDisplay(bool utf8, bool linuxConsole, bool monochrome);
void UnixPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells);
// A resize or a resume while the program waits: show the last screen again at once.
void RepaintIfWanted();
