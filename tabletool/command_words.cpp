/*
 * Reads the words of a table tool command into its kinds, valued options, format and one folder,
 * and reports usage errors. The option readers share one convention: 0 for taken, -1 for not
 * theirs, anything above 0 an exit status that ends the reading. They move the index onto a value
 * given as a separate word, and the main loop then steps past it. Whether the folder exists is
 * checked apart from the reading.
 */
#include "tabletool/command_words.h"

#include <sys/stat.h>

#include <iostream>

#include "platform/shared/table_search.h"

int CommandUsage(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n"
              << "Try 'magicitems-tables --help'.\n";
    return 2;
}

int TakeKindArgument(const std::vector<std::string>& arguments, std::size_t& i, std::vector<std::string>& kinds) {
    const std::string& argument = arguments[i];
    if (argument == "--kind") {
        if (i + 1 == arguments.size()) return CommandUsage("--kind needs a kind");
        kinds.push_back(arguments[++i]);
        return 0;
    }
    // With a start of 0, rfind looks only at the beginning, so this is a prefix test.
    if (argument.rfind("--kind=", 0) != 0) return -1;
    kinds.push_back(argument.substr(7));
    return 0;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int TakeTablesFolder(const std::string& folder) {
    // No folder named is no error; the table search is left as it was.
    if (folder.empty()) return 0;
    if (!IsFolder(folder)) {
        return CommandUsage("'" + folder + "': no such folder");
    }
    AddTablesFolder(folder.c_str());
    return 0;
}

namespace {

// One of the command's further options at arguments[i], moving i past its value. 0 when
// taken, -1 when it is none of them, else the status of the usage error.
int TakeValuedOption(const std::vector<std::string>& arguments, std::size_t& i, CommandWords& words) {
    const std::string& argument = arguments[i];
    for (auto& [name, value] : words.valued) {
        if (argument == name) {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) return CommandUsage(name + " needs a value");
            *value = arguments[++i];
            return 0;
        }
        // The "=" is part of the match, so an option whose name merely begins with this one is not
        // taken for it.
        if (argument.rfind(name + "=", 0) == 0) {
            *value = argument.substr(name.size() + 1);
            if (value->empty()) return CommandUsage(name + " needs a value");
            return 0;
        }
    }
    return -1;
}

}  // namespace

int ReadCommandWords(const std::vector<std::string>& arguments, const std::string& command,
                     const std::string& formatNeeds, const std::function<int(const std::string&)>& takeFormat,
                     CommandWords& words) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" both option readers are passed over, so a word such as "--kind" can be the
        // folder.
        int kindTaken = optionsEnded ? -1 : TakeKindArgument(arguments, i, words.kinds);
        if (kindTaken < 0 && !optionsEnded) kindTaken = TakeValuedOption(arguments, i, words);
        if (kindTaken > 0) return kindTaken;
        if (kindTaken == 0) continue;
        int status = 0;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--format") {
            if (i + 1 == arguments.size()) return CommandUsage("--format needs " + formatNeeds);
            status = takeFormat(arguments[++i]);
        } else if (!optionsEnded && argument.rfind("--format=", 0) == 0) {
            // Skips the nine characters of "--format=".
            status = takeFormat(argument.substr(9));
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return CommandUsage("unknown option " + argument);
        } else if (!words.folder.empty()) {
            return CommandUsage(command + " takes one folder");
        } else {
            words.folder = argument;
        }
        if (status != 0) return status;
    }
    return 0;
}
