/*
 * Stands in for the machine below the Platform seam, so that program code runs inside the test
 * process without waiting for keys or time. InstallFakePlatform resets the shared Fake and points
 * Platform at the functions here; a test then queues keys, runs the code and looks at Fake and
 * ScreenBuffer. An exit comes out as a ProgramExit exception, which StatusOf turns into a status.
 * RecordKeyReads is optional and has to follow the install, which sets NextKey anew.
 */
#include "tests/support/fake_platform.h"

#include <cctype>
#include <cstdio>

#include "items/generation_run.h"
#include "platform/batch/streams.h"
#include "platform/posix/files.h"
#include "screen/screen.h"

FakePlatformState Fake;

namespace {

// The cells passed in are ignored, as the screen helpers read ScreenBuffer directly; what is kept
// is the count, the bells and the cursor shape.
void FakePresent(const std::uint8_t*, int, int, CursorShape shape, int bells) {
    ++Fake.presents;
    Fake.bells += bells;
    Fake.shapesShown.push_back(shape);
}

int FakeNextKey() {
    // A script that runs dry is a test fault; end the program rather than hang.
    if (Fake.keys.empty()) throw ProgramExit{KeysRanDry};
    int key = Fake.keys.front();
    Fake.keys.pop_front();
    return key;
}

bool FakeBreakPending() { return Fake.breakPending; }
// Drops the rest of the script too, so the next key read ends with KeysRanDry unless the test
// queues more.
void FakeDropKeys() { Fake.keys.clear(); }

void FakeSleep(int milliseconds) {
    Fake.pauses.push_back(milliseconds);
    Fake.clockMilliseconds += milliseconds;
    // The hook runs after the pause is booked, so it finds the clock already moved on and may
    // change Fake before the program resumes.
    if (Fake.onSleep) Fake.onSleep(milliseconds);
}

void FakeTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    *hour = Fake.hour;
    *minute = Fake.minute;
    *second = Fake.second;
    *hundredths = Fake.hundredths;
}

// Throwing keeps the caller from running on past its exit, and leaves the globals in place for the
// test to inspect.
void FakeExit(int status) { throw ProgramExit{status}; }

int FakeWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
    // With writeErrorAfterLines at 2, two lines reach the file and the third answers writeError
    // with nothing written; a negative value turns the failure off. Lines that fail are not
    // counted.
    if (Fake.writeErrorAfterLines >= 0 && Fake.linesWritten >= Fake.writeErrorAfterLines) {
        return Fake.writeError;
    }
    int result = UnixWriteLine(handle, bytes, size);
    if (result == 0) ++Fake.linesWritten;
    return result;
}

int FakeWritePrinter(const std::uint8_t* bytes, int size) {
    if (Fake.printerError != 0) return Fake.printerError;
    Fake.printerOutput.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return 0;
}

int (*RecordedNextKey)() = nullptr;

// Takes the picture before it asks for the key, so the record shows the state in which the program
// waited. When the script has run dry the inner call throws, and that read leaves no record.
int RecordingNextKey() {
    KeyRead read;
    read.itemNumber = ItemNumber;
    read.lastKey = LastKey;
    read.pausesBefore = Fake.pauses.size();
    read.shape = CurrentCursorShape;
    read.cursorColumn = CursorColumn;
    read.cursorRow = CursorRow;
    read.screen.assign(ScreenBuffer, ScreenBuffer + ScreenBytes);
    read.key = RecordedNextKey();
    KeyReads.push_back(read);
    return read.key;
}

// Coordinates start at 1 and a cell takes two bytes, the character and then its attribute. With 80
// columns, column 3 of row 2 lies at 160 + 4 = 164.
int CellOffset(int column, int row) { return (row - 1) * ScreenColumns * 2 + (column - 1) * 2; }

}  // namespace

std::vector<KeyRead> KeyReads;

void InstallFakePlatform() {
    Fake = FakePlatformState{};
    // The streams, the log and the table search are the machine's own.
    Platform = PlatformSeam{
        .Present = FakePresent,
        .NextKey = FakeNextKey,
        .BreakPending = FakeBreakPending,
        .DropKeys = FakeDropKeys,
        .Sleep = FakeSleep,
        .TimeOfDay = FakeTimeOfDay,
        .Exit = FakeExit,
        .OpenForReading = UnixOpenForReading,
        .ReadBytes = UnixReadBytes,
        .CloseFile = UnixCloseFile,
        .CreateForWriting = UnixCreateForWriting,
        .WriteLine = FakeWriteLine,
        .WritePrinter = FakeWritePrinter,
        .Shell = ShellStreams(),
    };
    Platform.ShowRunError = [](const char* message) { Fake.runErrorMessage = message; };
    ResetScreenState();
    ResetKeyboardState();
}

void TypeKeys(const std::string& plain) {
    // Going through unsigned char queues a byte above 127 as 128 to 255 rather than as a negative
    // number.
    for (char c : plain) Fake.keys.push_back(static_cast<unsigned char>(c));
}

ScriptPart::ScriptPart(const char* plain) {
    for (const char* c = plain; *c != '\0'; ++c) keys.push_back(static_cast<unsigned char>(*c));
}

std::vector<int> Script(std::initializer_list<ScriptPart> parts) {
    std::vector<int> keys;
    for (const ScriptPart& part : parts) keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    return keys;
}

void PressKeys(const std::vector<int>& keys) {
    for (int key : keys) Fake.keys.push_back(key);
}

char CharAt(int column, int row) { return static_cast<char>(ScreenBuffer[CellOffset(column, row)]); }

int AttributeAt(int column, int row) { return ScreenBuffer[CellOffset(column, row) + 1]; }

std::string ScreenText(int fromColumn, int row, int length) {
    std::string text;
    // Text is cut at the right edge instead of running on into the next row, so the result can be
    // shorter than `length`.
    for (int c = fromColumn; c < fromColumn + length && c <= ScreenColumns; ++c) text += CharAt(c, row);
    return text;
}

std::string RowText(int row) { return ScreenText(1, row, 80); }

std::string ScreenAsText() {
    std::string text;
    for (int row = 1; row <= ScreenRows; ++row) text += RowText(row);
    return text;
}

bool ShowsRunError(int errorNumber, int module) {
    char head[40];
    std::snprintf(head, sizeof head, "Runtime error %03d at %04X:", errorNumber, module);
    std::string screen = ScreenAsText();
    std::size_t at = screen.find(head);
    // With a three-digit error and a four-digit module the head is 26 characters, colon included.
    // Four upper-case hex digits follow at 26 to 29 and the full stop at 30, so 31 characters must
    // be there.
    if (at == std::string::npos || at + 31 > screen.size()) return false;
    for (std::size_t i = at + 26; i < at + 30; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(screen[i])) ||
            std::islower(static_cast<unsigned char>(screen[i]))) {
            return false;
        }
    }
    return screen[at + 30] == '.';
}

void RecordKeyReads() {
    KeyReads.clear();
    // Call this once per install: a second call would save RecordingNextKey as its own source, and
    // the next read would recurse without end.
    RecordedNextKey = Platform.NextKey;
    Platform.NextKey = RecordingNextKey;
}

// Reads the screen saved with the key read, so later drawing does not change the answer.
char CharIn(const KeyRead& read, int column, int row) {
    return static_cast<char>(read.screen[static_cast<std::size_t>(CellOffset(column, row))]);
}

int AttributeIn(const KeyRead& read, int column, int row) {
    return read.screen[static_cast<std::size_t>(CellOffset(column, row) + 1)];
}

std::string TextIn(const KeyRead& read, int column, int row, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= ScreenColumns; ++c) text += CharIn(read, c, row);
    return text;
}
