#include "tablefile/readable_table.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "tablefile/cp437.h"
#include "tablefile/table_scramble.h"

namespace {

constexpr int LinesReachable = 20;
constexpr std::size_t CharactersKept = 255;
// A character of code page 437 takes at most three bytes of UTF-8, and bytes that are no
// UTF-8 count one each, so this many bytes always hold the characters kept.
constexpr std::size_t LineBytesKept = CharactersKept * 4;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

// One line of readable text (its line end taken off) onto `stored`.
void AppendStoredLine(std::string& stored, std::string_view utf8Line, std::size_t keep) {
    std::string shown = Cp437FromUtf8(utf8Line);
    if (shown.size() > keep) shown.resize(keep);
    for (char c : shown) {
        auto character = static_cast<std::uint8_t>(c);
        stored += static_cast<char>(ScrambleByte(StorableInTable(character) ? character : '?'));
    }
    stored += "\r\n";
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::string ReadableTableName(const char* storedName) {
    std::string_view name(storedName);
    if (!EndsWithIgnoringCase(name, ".dat") || name.size() == 4) return "";
    return std::string(name.substr(0, name.size() - 4)) + ".txt";
}

bool IsReadableTablePath(std::string_view path) { return EndsWithIgnoringCase(path, ".txt"); }

std::string StoredFormOfReadable(std::string_view readable) {
    if (readable.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        readable.remove_prefix(ByteOrderMark.size());
    }
    std::string stored;
    while (!readable.empty()) {
        std::size_t end = readable.find('\n');
        std::string_view line = readable.substr(0, end);
        AppendStoredLine(stored, WithoutLineEnd(line), std::string::npos);
        readable.remove_prefix(end == std::string_view::npos ? readable.size() : end + 1);
    }
    return stored;
}

bool FeedReadableTable(ReadableTableReader& reader, std::string_view bytes) {
    for (char c : bytes) {
        if (reader.lines == LinesReachable) return false;
        if (c == '\n') {
            if (!reader.started) reader.started = true;
            AppendStoredLine(reader.stored, WithoutLineEnd(reader.line), CharactersKept);
            reader.line.clear();
            ++reader.lines;
            continue;
        }
        // Bytes past what can matter are skipped, but a carriage return before the line
        // feed must still be seen as part of the line end.
        if (reader.line.size() < LineBytesKept + 4) {
            reader.line += c;
        } else {
            reader.line.back() = c;
        }
        if (!reader.started && reader.line.size() == ByteOrderMark.size()) {
            reader.started = true;
            if (reader.line == ByteOrderMark) reader.line.clear();
        }
    }
    return reader.lines < LinesReachable;
}

void EndReadableTable(ReadableTableReader& reader) {
    if (reader.lines < LinesReachable && !reader.line.empty()) {
        AppendStoredLine(reader.stored, WithoutLineEnd(reader.line), CharactersKept);
        ++reader.lines;
    }
    reader.line.clear();
}
