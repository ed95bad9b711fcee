// Reading one line of an item table file.
#pragma once

#include <string>
#include <string_view>

#include "screen/text.h"

// The decoded text of line `lineNumber` of the named table, or of its last line when the
// file is shorter; `foundAt` (when not null) gets the path the platform opened it at. A
// file that cannot be opened or read stops the program.
Text ReadItemLine(std::string_view fileName, int lineNumber, std::string* foundAt = nullptr);
