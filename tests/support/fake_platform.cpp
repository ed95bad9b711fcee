#include "tests/support/fake_platform.h"

#include "platform/unix_files.h"
#include "screen/screen.h"

FakePlatformState Fake;

namespace {

void FakePresent(const std::uint8_t*, int, int, CursorShape shape, int bells) {
    ++Fake.presents;
    Fake.bells += bells;
    Fake.shapesShown.push_back(shape);
}

int FakeNextKey() {
    // A script that runs dry is a test fault; end the program rather than hang.
    if (Fake.keys.empty()) throw ProgramExit{-100};
    int key = Fake.keys.front();
    Fake.keys.pop_front();
    return key;
}

bool FakeBreakPending() { return Fake.breakPending; }
void FakeDropKeys() { Fake.keys.clear(); }

void FakeSleep(int milliseconds) {
    Fake.pauses.push_back(milliseconds);
    Fake.clockMilliseconds += milliseconds;
    if (Fake.onSleep) Fake.onSleep(milliseconds);
}

void FakeTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    *hour = Fake.hour;
    *minute = Fake.minute;
    *second = Fake.second;
    *hundredths = Fake.hundredths;
}

void FakeExit(int status) { throw ProgramExit{status}; }

int FakeWriteLine(FileHandle handle, const std::uint8_t* bytes, int size) {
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

}  // namespace

void InstallFakePlatform() {
    Fake = FakePlatformState{};
    Platform = PlatformSeam{
        FakePresent,          FakeNextKey,      FakeBreakPending,     FakeDropKeys,
        FakeSleep,            FakeTimeOfDay,    FakeExit,             UnixOpenForReading,
        UnixReadBytes,        UnixCloseFile,    UnixCreateForWriting, FakeWriteLine,
        FakeWritePrinter,
    };
    ResetScreenState();
    ResetKeyboardState();
}

void TypeKeys(const std::string& plain) {
    for (char c : plain) Fake.keys.push_back(static_cast<unsigned char>(c));
}

char CharAt(int column, int row) {
    return static_cast<char>(ScreenBuffer[(row - 1) * 160 + (column - 1) * 2]);
}

int AttributeAt(int column, int row) {
    return ScreenBuffer[(row - 1) * 160 + (column - 1) * 2 + 1];
}

std::string ScreenText(int fromColumn, int row, int length) {
    std::string text;
    for (int c = fromColumn; c < fromColumn + length && c <= 80; ++c) text += CharAt(c, row);
    return text;
}

std::string RowText(int row) { return ScreenText(1, row, 80); }
