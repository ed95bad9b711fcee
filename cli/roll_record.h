// The last roll as the batch commands and the session log tell it: every value it drew
// and read, as a JSON Lines record or as a line of trace. Read from the record each roll
// leaves of itself (ItemRoll, WeaponRoll, IntelligentWeapon, WeaponSheet, CountRoll) and the
// roll's program-wide values; nothing here rolls, and nothing here works out which draw did
// what or what a draw gave.
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

// Code page 437 bytes as the Unicode characters they show, in UTF-8.
std::string Utf8Of(std::string_view cp437);
inline std::string Utf8Of(const Text& text) { return Utf8Of(TextView(text)); }

// Where a roll went, as the session log adds it to a record: "screen", "file" (with the
// file's name), "printer" or "standard output".
struct RollDestination {
    const char* to;
    std::string fileName;  // for "file" only
};

// The item just rolled by RollItem or RollItemFromTable, as a JSON Lines record ended by
// a line feed, in a line that the next call writes over; with its destination, for the
// session log, when one is given.
const std::string& ItemLine(int number, const RollDestination* destination = nullptr);
// "  d100 64 -> table 26; suffixes d20 5, 17 -> +1, +3; d20 20, d4 2 -> Table29.dat; d20 7"
std::string ItemTrace();

// The weapon just rolled and its sheet.
const std::string& WeaponLine(int number, const RollDestination* destination = nullptr);
std::string WeaponTrace();

// The item-count roll just made, which gave `count`.
const std::string& ItemCountLine(int count, const RollDestination* destination = nullptr);
std::string ItemCountTrace();

// The session log's first record.
const std::string& SessionLine(std::string_view program, unsigned long seed, bool seedGiven,
                               std::string_view date, bool fullScreen);
