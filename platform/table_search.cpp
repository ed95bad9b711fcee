#include "platform/table_search.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#ifndef MAGICITEMS_INSTALLED_TABLES
#define MAGICITEMS_INSTALLED_TABLES "/usr/local/share/magicitems"
#endif

namespace {

std::vector<std::string> CommandLineFolders;
std::string LastFound;

// A colon-separated list, empty entries dropped: an empty entry meaning "here" would put
// the current folder ahead of where it belongs.
void AppendFolderList(const char* list, const char* suffix, bool absoluteOnly,
                      std::vector<std::string>& folders) {
    if (list == nullptr) return;
    const char* start = list;
    for (;;) {
        const char* end = std::strchr(start, ':');
        std::size_t length = end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
        // XDG asks for relative entries to be ignored; ours may be relative to the
        // current folder, as a game master would type them.
        if (length > 0 && (!absoluteOnly || start[0] == '/')) {
            folders.push_back(std::string(start, length) + suffix);
        }
        if (end == nullptr) break;
        start = end + 1;
    }
}

const char* NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string JoinPath(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The file as it is named in the folder: the exact name if it is there, else the first
// entry that matches without regard to case. Empty when the folder has no such file or
// cannot be read.
std::string NameInFolder(const std::string& folder, const char* name) {
    struct stat info;
    std::string exact = JoinPath(folder, name);
    if (lstat(exact.c_str(), &info) == 0) return exact;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return "";
    std::string found;
    while (dirent* entry = readdir(directory)) {
        if (strcasecmp(entry->d_name, name) == 0) {
            found = JoinPath(folder, entry->d_name);
            break;
        }
    }
    closedir(directory);
    return found;
}

}  // namespace

void AddTablesFolder(const char* folder) { CommandLineFolders.emplace_back(folder); }

void ForgetTablesFolders() { CommandLineFolders.clear(); }

std::vector<std::string> TableSearchFolders() {
    std::vector<std::string> folders = CommandLineFolders;
    AppendFolderList(NonEmptyEnvironment("MAGICITEMS_TABLES"), "", false, folders);
    folders.emplace_back(".");
    const char* dataHome = NonEmptyEnvironment("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        folders.push_back(JoinPath(dataHome, "magicitems"));
    } else if (const char* home = NonEmptyEnvironment("HOME")) {
        folders.push_back(JoinPath(home, ".local/share/magicitems"));
    }
    const char* dataDirs = NonEmptyEnvironment("XDG_DATA_DIRS");
    AppendFolderList(dataDirs != nullptr ? dataDirs : "/usr/local/share:/usr/share",
                     "/magicitems", true, folders);
    folders.emplace_back(InstalledTablesFolder());
    return folders;
}

std::string FindTableFile(const char* name) {
    LastFound.clear();
    if (std::strchr(name, '/') != nullptr) {
        LastFound = name;
        return LastFound;
    }
    for (const std::string& folder : TableSearchFolders()) {
        std::string path = NameInFolder(folder, name);
        if (!path.empty()) {
            LastFound = path;
            break;
        }
    }
    return LastFound;
}

const char* LastTablePath() { return LastFound.c_str(); }

const char* InstalledTablesFolder() { return MAGICITEMS_INSTALLED_TABLES; }
