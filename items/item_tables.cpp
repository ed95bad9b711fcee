#include "items/item_tables.h"

#include <cstdint>

#include "tablefile/table_scramble.h"
#include "platform/platform.h"
#include "core/run_error.h"

namespace {

constexpr int CarriageReturn = 13;
constexpr int LineFeed = 10;
constexpr int EndOfFileMark = 26;
// What PeekTableByte gives at the end of the file, physical or marked.
constexpr int NoMoreBytes = -1;

// An open table file read a chunk at a time: one system call per chunk rather than per
// byte, which matters since every single item opens and reads its table afresh.
struct TableReader {
    FileHandle handle;
    std::uint8_t chunk[512];
    int filled;
    int next;
    bool ended;
};

int PeekTableByte(TableReader& reader) {
    if (reader.ended) return NoMoreBytes;
    if (reader.next == reader.filled) {
        int got = 0;
        CheckResult(Platform.ReadBytes(reader.handle, reader.chunk, sizeof reader.chunk, &got),
                    ModuleItemTables);
        reader.filled = got;
        reader.next = 0;
        if (got <= 0) {
            reader.ended = true;
            return NoMoreBytes;
        }
    }
    int byte = reader.chunk[reader.next];
    // Ctrl-Z ends the file for good, whatever stands behind it.
    if (byte == EndOfFileMark) {
        reader.ended = true;
        return NoMoreBytes;
    }
    return byte;
}

void SkipTableByte(TableReader& reader) { ++reader.next; }

// Reads the current line, keeping its first 255 characters, and moves past its end.
void ReadRawLine(TableReader& reader, Text& rawLine) {
    rawLine.length = 0;
    for (;;) {
        int byte = PeekTableByte(reader);
        if (byte == NoMoreBytes) return;
        SkipTableByte(reader);
        if (byte == CarriageReturn) break;
        if (rawLine.length < TextCapacity) {
            rawLine.chars[rawLine.length++] = static_cast<char>(byte);
        }
    }
    // A line feed alone is text; only the one right behind a carriage return ends a line.
    if (PeekTableByte(reader) == LineFeed) SkipTableByte(reader);
}

}  // namespace

Text ReadItemLine(std::string_view fileName, int lineNumber, std::string* foundAt) {
    char name[TextCapacity + 1];
    CopyToCString(fileName, name);

    TableReader reader;
    reader.filled = 0;
    reader.next = 0;
    reader.ended = false;
    CheckResult(Platform.OpenForReading(name, &reader.handle, foundAt), ModuleItemTables);

    Text rawLine;
    int counter = 1;
    for (;;) {
        ReadRawLine(reader, rawLine);
        if (counter <= lineNumber) ++counter;
        if (counter > lineNumber) break;
        if (PeekTableByte(reader) == NoMoreBytes) break;
    }
    CheckResult(Platform.CloseFile(reader.handle), ModuleItemTables);

    Text itemText;
    for (int i = 0; i < rawLine.length; ++i) {
        itemText.chars[i] =
            static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(rawLine.chars[i])));
    }
    itemText.length = rawLine.length;
    return itemText;
}
