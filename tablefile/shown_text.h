// Text read from a file a game master may change (the catalogue, the tables) on its way to
// a terminal, into a message or into an export: such text may hold any bytes, and a
// terminal obeys escape sequences, a spreadsheet formulas, and a reader of UTF-8 stops at
// the first byte that is not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The marks that turn the direction of the text around them without showing themselves
// (U+202A to U+202E, U+2066 to U+2069): a line holding one can read otherwise than it is.
bool IsBidirectionalControl(char32_t codePoint);

// For a terminal or a message: printable UTF-8 as it is; a control byte (C0, DEL) and a
// C1 control as \xNN or \u0085, a bidirectional control as <U+202E>, and each byte that is
// not UTF-8 as \xFF. Nothing of it can move the cursor, change the title or turn the
// line around.
std::string ShownText(std::string_view text);

// For an export that says it is UTF-8: every byte that is not UTF-8 and every control
// character (C0 but tab, DEL, C1) replaced by U+FFFD; everything else as it is.
std::string CleanUtf8(std::string_view text);

// The line (from 1) of the first bytes that are not UTF-8, or 0 when all of it is.
std::size_t FirstLineNotUtf8(std::string_view text);

// A CSV cell that a spreadsheet would take for a formula (it begins with =, +, -, @, a tab
// or a carriage return) with an apostrophe put before it, so that it stays text.
std::string FormulaGuarded(std::string_view cell);
