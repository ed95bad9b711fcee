// The real readers the exports are read back by: libcsv for CSV, and the path of a
// program such as cmark or pandoc.
#pragma once

#include <string>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// Every row of `text`; a text libcsv will not read fails the test and gives no rows.
CsvRows ReadCsv(const std::string& text);

// The program `name` as the PATH finds it; a missing one fails the test (the test
// dependencies script installs it) and gives "".
std::string ProgramOnPath(const std::string& name);
