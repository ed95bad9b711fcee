// Runs a program as a shell would, with no terminal, and collects what it wrote and how
// it ended: for the tests of the batch commands, the command lines and the table tool.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunResult {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// `command` is the program's path and its arguments. It runs in the folder `where` ("" for
// the test's own), standard input read from `inputPath`, standard output going to
// `outputPath` when it is not empty (and caught otherwise), standard error caught.
// `environment` is set on top of the test's own; an empty value removes the variable.
RunResult RunCommand(const std::vector<std::string>& command, const std::string& where = "",
                     const std::string& outputPath = "",
                     const std::vector<std::pair<std::string, std::string>>& environment = {},
                     const std::string& inputPath = "/dev/null");
