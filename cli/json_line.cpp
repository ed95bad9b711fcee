/*
 * Builds one JSON record as text, with the single flag afterValue in place of any record of
 * nesting. Keys, values and opening brackets put a comma first when it is set; values and closing
 * brackets set it, keys and opening brackets clear it. The caller keeps the brackets paired and
 * puts each key before its value.
 */
#include "cli/json_line.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "tablefile/cp437.h"

namespace {

// Printable ASCII other than the quotation mark and the backslash: what the library's
// dump copies as it stands, and what code page 437 and UTF-8 write alike. Almost every
// string of a record is of this kind, and is written without the library's round trip.
bool IsPlainAscii(std::string_view bytes) {
    for (char c : bytes) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

void BeforeValue(JsonLine& line) {
    if (line.afterValue) line.text += ',';
}

void Open(JsonLine& line, char bracket) {
    BeforeValue(line);
    line.text += bracket;
    line.afterValue = false;
}

// The closing bracket takes no comma, and the finished object or array counts as a value, so what
// follows it gets one: {"a":[1],"b":2}.
void Close(JsonLine& line, char bracket) {
    line.text += bracket;
    line.afterValue = true;
}

}  // namespace

void StartRecord(JsonLine& line) {
    line.text.clear();
    line.afterValue = false;
    StartObject(line);
}

void EndRecord(JsonLine& line) {
    EndObject(line);
    line.text += '\n';
}

void StartObject(JsonLine& line) { Open(line, '{'); }
void EndObject(JsonLine& line) { Close(line, '}'); }
void StartArray(JsonLine& line) { Open(line, '['); }
void EndArray(JsonLine& line) { Close(line, ']'); }

// The key is copied unescaped, so it must hold no quotation mark or backslash. Clearing the flag
// keeps a comma from landing between the colon and the value.
void PutKey(JsonLine& line, std::string_view key) {
    BeforeValue(line);
    line.text += '"';
    line.text += key;
    line.text += "\":";
    line.afterValue = false;
}

void PutNumber(JsonLine& line, long long number) {
    BeforeValue(line);
    // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code needs no test.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.text.append(digits, end);
    line.afterValue = true;
}

void PutBool(JsonLine& line, bool value) {
    BeforeValue(line);
    line.text += value ? "true" : "false";
    line.afterValue = true;
}

void PutNull(JsonLine& line) {
    BeforeValue(line);
    line.text += "null";
    line.afterValue = true;
}

void PutString(JsonLine& line, std::string_view utf8) {
    BeforeValue(line);
    if (IsPlainAscii(utf8)) {
        line.text += '"';
        line.text += utf8;
        line.text += '"';
    } else {
        // dump writes the quotation marks itself. The false leaves non-ASCII characters as UTF-8,
        // and the replace handler is needed because the default one throws on bytes that are not
        // UTF-8.
        line.text += nlohmann::json(std::string(utf8)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    line.afterValue = true;
}

void PutCp437String(JsonLine& line, std::string_view cp437) {
    if (IsPlainAscii(cp437)) {
        PutString(line, cp437);
        return;
    }
    std::string utf8;
    // Only a starting size: box-drawing characters take three bytes in UTF-8, and the string grows
    // when it must.
    utf8.reserve(cp437.size() * 2);
    AppendCp437AsUtf8(utf8, cp437);
    PutString(line, utf8);
}

void PutNumberField(JsonLine& line, std::string_view key, long long number) {
    PutKey(line, key);
    PutNumber(line, number);
}

void PutBoolField(JsonLine& line, std::string_view key, bool value) {
    PutKey(line, key);
    PutBool(line, value);
}

void PutStringField(JsonLine& line, std::string_view key, std::string_view utf8) {
    PutKey(line, key);
    PutString(line, utf8);
}

void PutCp437Field(JsonLine& line, std::string_view key, std::string_view cp437) {
    PutKey(line, key);
    PutCp437String(line, cp437);
}
