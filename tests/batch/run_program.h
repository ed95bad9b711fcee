// Runs one of the real programs as a shell would, with no terminal, and collects what it
// wrote and how it ended.
#pragma once

#include <string>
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
RunResult RunCommand(const std::vector<std::string>& command, const std::string& where = "",
                     const std::string& outputPath = "");
// A new empty folder for one test.
std::string NewFolder();
std::string FileText(const std::string& path);
