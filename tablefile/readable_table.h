// A table kept as readable text, table7.txt beside or instead of table7.dat: UTF-8, one
// item a line, as the table tool's decode prints it. The program reads it as the stored
// table it stands for, so nothing above the seam knows which of the two it was given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "table7.txt" for "table7.dat" (the stem as given, any case of ".dat"); empty for a name
// that is no table file name.
std::string ReadableTableName(const char* storedName);
// Whether a path names a table kept as readable text (it ends in ".txt", any case).
bool IsReadableTablePath(std::string_view path);

// Readable text (LF or CR LF ended lines, a UTF-8 byte order mark skipped) as the bytes
// of the stored table: each line as code page 437, scrambled and ended by CR LF. A
// character with no code page 437 form, bytes that are not UTF-8 and a character a table
// line cannot hold are each '?'. Every line is kept, whole.
std::string StoredFormOfReadable(std::string_view readable);

// The same a piece at a time, for the program, which needs only what a roll can reach:
// lines 1 to 20 and the first 255 characters of each.
struct ReadableTableReader {
    std::string line;    // the bytes of the line being read, up to what can matter
    std::string stored;  // the lines done, in their stored form
    int lines = 0;
    bool started = false;  // past a byte order mark, if the file has one
};
// Takes the next bytes of the file; returns false once no later byte can matter.
bool FeedReadableTable(ReadableTableReader& reader, std::string_view bytes);
// The end of the file: a last line without its line end is a line too.
void EndReadableTable(ReadableTableReader& reader);
