/*
 * Carries the lines of a run to a file or the printer, after a menu has settled which.
 * ChooseOutput sets OutputChoice, OpenOutput turns it into an opened OutputInUse, and
 * WriteOutputLine and CloseOutput look only at OutputInUse. They must be called in that order. For
 * a screen run OutputInUse.to stays OutputNone, so writing and closing do nothing.
 */
#include "items/item_output.h"

#include <cstdint>

#include "screen/edit_field.h"
#include "core/run_error.h"
#include "screen/menu.h"
#include "screen/screen.h"

Text OutputFileName;
OutputDestination OutputChoice = OutputToScreen;
OpenedOutput OutputInUse;

namespace {

constexpr int OutputMenuColumn = 30;
// The order must match OutputDestination, whose values are these entries counted from 1.
constexpr const char* OutputMenuTexts[3] = {
    "   On  Screen    ",
    "  Save to File   ",
    " Send to Printer ",
};

void AskFileNameAndCreate() {
    RestoreScreen(RowsTo20);
    TypeText(26, 15, "FileName : [        ]", ColourWhite, ColourBlack, 40, 0);
    ShowCursor();
    SetColours(ColourRed, Background);
    Text name = EditField(38, 15, 8, EditName);
    // Enter on an empty field gives "itemlist"; with at most 8 characters typed, the full name is
    // at most 12 long.
    if (name.length == 0) name = MakeText("itemlist");
    OutputFileName = name;
    AppendText(OutputFileName, ".eld");
    HideCursor();

    char fileName[TextCapacity + 1];
    CopyToCString(TextView(OutputFileName), fileName);
    CheckResult(Platform.CreateForWriting(fileName, &OutputInUse.file), ModuleItemOutput);
    // Set only once the file is created, so OutputToFile in OutputInUse.to means that the handle
    // can be written to and closed.
    OutputInUse.to = OutputToFile;
}

void AskForPrinter() {
    RestoreScreen(RowsTo20);
    TypeText(16, 15, "Press enter when your printer is ready for use.", ColourRed, ColourBlack, 50, 700);
    // Holds the run until a key is pressed, so no line goes to the printer before the user has
    // answered.
    LastKey = ReadChar();
    OutputInUse.to = OutputToPrinter;
}

}  // namespace

void ChooseOutput() {
    do {
        SetColours(ColourWhite, ColourBlack);
        MoveCursor(15, 14);
        PutText("How would you like to view your list of items ?");
        EndLine();
        DrawMenu(OutputMenuColumn, 16, OutputMenuTexts, 3, OutputChoice);
        LastKey = ReadKeyCode();
        OutputChoice = static_cast<OutputDestination>(MovedChoice(OutputChoice, 3, LastKey));
    } while (LastKey != KeyCodeEnter);
}

void OpenOutput() {
    // Cleared first, so that choosing the screen leaves nothing open from an earlier run.
    OutputInUse.to = OutputNone;
    if (OutputChoice == OutputToFile) AskFileNameAndCreate();
    if (OutputChoice == OutputToPrinter) AskForPrinter();
}

void WriteOutputLine(const Text& line) {
    // The whole line with its end in one piece: no buffer of our own sits between the
    // item and the disk or the printer, so a stop cannot lose a line already made, and
    // the platform never has half a line to leave behind.
    std::uint8_t bytes[TextCapacity + 2];
    // A full line of TextCapacity characters and its two end bytes just fill the array; "abc" goes
    // out as 5 bytes.
    int size = 0;
    for (int i = 0; i < line.length; ++i) bytes[size++] = static_cast<std::uint8_t>(line.chars[i]);
    bytes[size++] = '\r';
    bytes[size++] = '\n';
    if (OutputInUse.to == OutputToFile) {
        CheckResult(Platform.WriteLine(OutputInUse.file, bytes, size), ModuleItemOutput);
    }
    if (OutputInUse.to == OutputToPrinter) CheckResult(Platform.WritePrinter(bytes, size), ModuleItemOutput);
}

void CloseOutput() {
    if (OutputInUse.to == OutputToFile) CheckResult(Platform.CloseFile(OutputInUse.file), ModuleItemOutput);
    if (OutputInUse.to == OutputToPrinter) {
        static const std::uint8_t lineEnd[2] = {'\r', '\n'};
        CheckResult(Platform.WritePrinter(lineEnd, 2), ModuleItemOutput);
    }
    // Makes a second close harmless: without it the same file would be closed again, or the
    // printer sent another line end.
    OutputInUse.to = OutputNone;
}
