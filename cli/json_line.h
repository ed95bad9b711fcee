// The one way a JSON Lines record is written: straight into a line kept from record to
// record, with the strings that need it escaped by the JSON library's own public dump, so
// that a record reads byte for byte as the library's dump of the same object (fields in
// the order written, no spaces, bytes that are not UTF-8 as U+FFFD).
#pragma once

#include <string>
#include <string_view>

struct JsonLine {
    std::string text;
    bool afterValue = false;  // a value has just been written: the next needs a comma
};

// Starts a new record in `line`, forgetting the last.
void StartRecord(JsonLine& line);
// Closes the record's object and ends the line with a line feed.
void EndRecord(JsonLine& line);

void StartObject(JsonLine& line);
void EndObject(JsonLine& line);
void StartArray(JsonLine& line);
void EndArray(JsonLine& line);
// A field's name; the value written next is its value. Names are plain ASCII.
void PutKey(JsonLine& line, std::string_view key);

void PutNumber(JsonLine& line, long long number);
void PutBool(JsonLine& line, bool value);
void PutNull(JsonLine& line);
// Bytes meant as UTF-8.
void PutString(JsonLine& line, std::string_view utf8);
// Code page 437 bytes, written as the Unicode characters they show.
void PutCp437String(JsonLine& line, std::string_view cp437);

// A field and its value at once.
void PutNumberField(JsonLine& line, std::string_view key, long long number);
void PutBoolField(JsonLine& line, std::string_view key, bool value);
void PutStringField(JsonLine& line, std::string_view key, std::string_view utf8);
void PutCp437Field(JsonLine& line, std::string_view key, std::string_view cp437);
