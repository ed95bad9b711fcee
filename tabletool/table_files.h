// Reading the files the table tool is given: only plain files (a FIFO or a device under a
// table's name must not hold the tool up or feed it for ever) and never more of one than
// any table the program could use.
#pragma once

#include <cstddef>
#include <string>

#include "tablefile/table_sizes.h"

// Reads at most `limit` bytes of the plain file `name`, or of standard input for "-";
// `cut` says whether there were more. False, with what went wrong in `why`, when the file
// cannot be opened or read or is not a plain file.
bool ReadFileCapped(const std::string& name, std::size_t limit, std::string& contents, bool& cut,
                    std::string& why);

// The whole of a file no larger than LargestReadableTable, or false with what went wrong
// ("cannot open table7.dat: ...", "table7.dat is larger than any table ...").
bool ReadWholeFile(const std::string& name, std::string& contents, std::string& why);

// The bytes of the table at `path` as the program reads them, whichever form it is kept
// in: a readable one (table7.txt) is turned into its stored form.
bool ReadStoredTable(const std::string& path, std::string& stored, std::string& why);
