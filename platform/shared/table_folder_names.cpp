/*
 * The list of names already added serves twice: it skips repeats, and while empty it marks the
 * first name, which takes no comma.
 */
#include "platform/shared/table_folder_names.h"

#include <algorithm>

void AppendFolderNames(const std::vector<std::string>& folders, std::string& note) {
    std::vector<std::string> named;
    for (const std::string& folder : folders) {
        if (std::find(named.begin(), named.end(), folder) != named.end()) continue;
        note += named.empty() ? " " : ", ";
        note += folder == "." ? "the current folder" : folder;
        named.push_back(folder);
    }
}
