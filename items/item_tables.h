// Reading one line of an item table file.
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

// This file's number in the locations of run-time errors, given once and for good.
constexpr int ModuleItemTables = 0x0007;

// The decoded text of line `lineNumber` of the named table, or of its last line when the
// file is shorter; `foundAt` (when not null) gets the path the platform opened it at. A
// file that cannot be opened or read stops the program.
Text ReadItemLine(std::string_view fileName, int lineNumber, std::string* foundAt = nullptr);
