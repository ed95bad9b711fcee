// Where the lines of a run go, and the dialogue that chooses it: the screen, an item list
// file in the current directory, or the printer. Shared by every generator that offers the
// output menu.
#pragma once

#include "platform/platform.h"
#include "core/text.h"

// This file's number in the locations of run-time errors, given once and for good.
constexpr int ModuleItemOutput = 0x000A;

// Where a run's lines go. The numbers are the output menu's entries, so that the menu's
// highlight and the destination are one value; OutputNone is "nothing open yet".
enum OutputDestination : int { OutputNone = 0, OutputToScreen = 1, OutputToFile = 2, OutputToPrinter = 3 };

// The destination chosen last, so that the output menu opens on it.
extern OutputDestination OutputChoice;

// The name of the item list file: what the user typed, or "itemlist", and ".eld".
extern Text OutputFileName;
// What the current run has opened.
struct OpenedOutput {
    OutputDestination to = OutputNone;  // the file, the printer, or OutputNone
    FileHandle file = -1;               // the item list file while a run writes to it
};
extern OpenedOutput OutputInUse;

// The output menu, redrawn after every key until Enter; leaves the choice in OutputChoice
// and opens on the choice of the previous run.
void ChooseOutput();
// Readies the chosen destination: asks for the file name and creates the file, or asks
// for the printer to be made ready. Nothing for the screen.
void OpenOutput();
// Hands one line to the open file or printer at once, so that every line made is out
// whole before the next is rolled.
void WriteOutputLine(const Text& line);
// Closes the item list file, or ends a printer run with one more line end.
void CloseOutput();
