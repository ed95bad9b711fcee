/*
 * Builds the command lines and environment for running the program under test and parses what it
 * prints. RunProgram puts the table folder ahead of the caller's arguments and hands over to
 * RunCommand.
 */
#include "tests/batch/run_program.h"

#include "tests/support/temp_folder.h"

RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& tablesFolder,
                     const std::string& where) {
    std::vector<std::string> command = {MAGICITEMS_BINARY};
    if (!tablesFolder.empty()) {
        command.push_back("--tables");
        command.push_back(tablesFolder);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command, where);
}

std::vector<std::pair<std::string, std::string>> NoOtherTables(const std::string& emptyFolder) {
    return {{"MAGICITEMS_TABLES", ""},
            {"HOME", emptyFolder},
            {"XDG_DATA_HOME", emptyFolder},
            {"XDG_DATA_DIRS", emptyFolder}};
}

// Nothing here deletes the folder; the test that asked for it does.
std::string NewFolder() { return MakeTempFolder("mi-batch").string(); }

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> records;
    // parse throws on a line that is not JSON, which ends the test as failed.
    for (const std::string& line : Lines(text)) records.push_back(nlohmann::json::parse(line));
    return records;
}
