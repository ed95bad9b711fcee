// Runs the real program as a shell would, with no terminal, on the tables the build made,
// and reads back the JSON Lines it writes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_command.h"

// MAGICITEMS_BINARY with `arguments`, reading the built tables through --tables unless
// `tablesFolder` names another folder ("" for none at all), in the folder `where`
// ("" for the test's own).
RunResult RunProgram(const std::vector<std::string>& arguments,
                     const std::string& tablesFolder = MI_BUILT_TABLES_DIR,
                     const std::string& where = "");
// The environment that keeps a run away from any tables but those it is given: no
// MAGICITEMS_TABLES, and data folders that hold nothing.
std::vector<std::pair<std::string, std::string>> NoOtherTables(const std::string& emptyFolder);
// A new empty folder for one test.
std::string NewFolder();
// Each line of `text` (a JSON Lines output or log) parsed as JSON.
std::vector<nlohmann::json> JsonLines(const std::string& text);
