// How large a table file can be and still be one the program can use; a file kept beside
// the tables (the catalogue) is held to the same bound, so that a device or a file that
// never ends cannot be read for ever.
#pragma once

#include <cstddef>

// Twenty lines of 255 characters, each ended by CR LF, and a Ctrl-Z behind them.
constexpr std::size_t LargestStoredTable = 20 * (255 + 2) + 1;
// The same as readable text: a byte order mark, three bytes of UTF-8 for a character.
constexpr std::size_t LargestReadableTable = 3 + 20 * (255 * 3 + 2);
