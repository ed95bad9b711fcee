// Runs one of the real programs as a shell would, with no terminal, and collects what it
// wrote and how it ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunResult {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// MAGICITEMS_BINARY with `arguments`, reading the built tables through --tables unless
// `tablesFolder` names another folder ("" for none at all), in the folder `where`
// ("" for the test's own), with `input` on standard input.
RunResult RunProgram(const std::vector<std::string>& arguments,
                     const std::string& tablesFolder = MI_BUILT_TABLES_DIR,
                     const std::string& where = "");
// Any program, standard output going to `outputPath` when it is not empty.
// `environment` is set on top of the test's own.
RunResult RunCommand(const std::vector<std::string>& command, const std::string& where = "",
                     const std::string& outputPath = "",
                     const std::vector<std::pair<std::string, std::string>>& environment = {});
// The environment that keeps a run away from any tables but those it is given: no
// MAGICITEMS_TABLES, and data folders that hold nothing.
std::vector<std::pair<std::string, std::string>> NoOtherTables(const std::string& emptyFolder);
// A new empty folder for one test.
std::string NewFolder();
std::string FileText(const std::string& path);
