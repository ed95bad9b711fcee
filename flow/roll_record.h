// The last roll as the batch commands and the session log tell it: every value it drew
// and read, as a JSON object or as a line of trace. Read from the roll's own program-wide
// values and the random source's record of draws; nothing here rolls.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/text.h"

// Objects keep their fields in the order written, so that a record reads as the roll went.
using RollJson = nlohmann::ordered_json;

// Code page 437 bytes as the Unicode characters they show, in UTF-8.
std::string Utf8Of(std::string_view cp437);
inline std::string Utf8Of(const Text& text) { return Utf8Of(TextView(text)); }

// The item just rolled by RollItem, whose draws are RecordedDraws[firstDraw] on, and
// the path of the table file it was read from: as a JSON Lines record, ended by a line
// feed, in a line that the next call writes over; and as an object, read back from it.
const std::string& ItemLine(int number, int firstDraw, std::string_view path);
RollJson ItemRecord(int number, int firstDraw, std::string_view path);
// "  d100 64 -> table 26; suffixes d20 5, 17 -> +1, +3; d20 20, d4 2 -> Table29.dat; d20 7"
std::string ItemTrace(int firstDraw);

// The weapon just rolled and its sheet; its draws are RecordedDraws[firstDraw] on.
RollJson WeaponRecord(int number, int firstDraw);
std::string WeaponTrace(int firstDraw);

// An item-count roll of `level` giving `count`, its d100s RecordedDraws[firstDraw] on.
RollJson ItemCountRecord(int level, int count, int firstDraw);
std::string ItemCountTrace(int level, int firstDraw);

// One JSON Lines record: the object on one line, ended by a line feed.
std::string JsonLine(const RollJson& record);
