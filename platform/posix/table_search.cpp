#include "platform/shared/table_search.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <csignal>

#include <cstdlib>
#include <cstring>

#include "tablefile/readable_table.h"
#include "platform/shared/missing_table_note.h"
#include "platform/shared/write_all.h"

#ifndef MAGICITEMS_INSTALLED_TABLES
#define MAGICITEMS_INSTALLED_TABLES "/usr/local/share/magicitems"
#endif

namespace {

std::vector<std::string> CommandLineFolders;

// The note is written by a signal handler of this same thread at the most: a signal fence
// between the note and its length is enough.
void MakeMissingNote(const char* name, const std::vector<std::string>& folders,
                     const std::vector<std::string>& unreadable) {
    std::size_t length = ComposeMissingTableNote(name, folders, unreadable);
    std::atomic_signal_fence(std::memory_order_release);
    MissingTableNoteLength = static_cast<std::sig_atomic_t>(length);
}

std::string JoinPath(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A colon-separated list, each entry with `subfolder` added unless it is empty. Empty
// entries are dropped: one meaning "here" would put the current folder out of its place.
void AppendFolderList(const char* list, const char* subfolder, bool absoluteOnly,
                      std::vector<std::string>& folders) {
    if (list == nullptr) return;
    const char* start = list;
    for (;;) {
        const char* end = std::strchr(start, ':');
        std::size_t length = end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
        // XDG asks for relative entries to be ignored; ours may be relative to the
        // current folder, as a game master would type them.
        if (length > 0 && (!absoluteOnly || start[0] == '/')) {
            std::string folder(start, length);
            folders.push_back(*subfolder != '\0' ? JoinPath(folder, subfolder) : folder);
        }
        if (end == nullptr) break;
        start = end + 1;
    }
}

// The tables that came with the program, wherever it was built or unpacked: `tables`
// beside it, as the build folder has them, and `share/magicitems` beside the folder it
// is in, as an installation or an unpacked archive has them. The program's own path is
// the one the system started, links resolved; none where the system cannot say.
void AppendProgramFolders(std::vector<std::string>& folders) {
#ifndef __EMSCRIPTEN__
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    std::string program(path, static_cast<std::size_t>(length));
    std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return;
    std::string folder = program.substr(0, slash);
    folders.push_back(JoinPath(folder, "tables"));
    std::size_t parentEnd = folder.rfind('/');
    if (parentEnd != std::string::npos) {
        folders.push_back(JoinPath(parentEnd == 0 ? "/" : folder.substr(0, parentEnd), "share/magicitems"));
    }
#else
    (void)folders;
#endif
}

const char* NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

enum Look { Absent, Present, Unreadable };

// A link to nothing is no table, so that it cannot hide a good copy in a later folder.
Look LookAt(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return Present;
    return errno == EACCES ? Unreadable : Absent;
}

// The file as it is named in the folder: the exact name if it is there, else the first
// entry that matches without regard to case. Empty when the folder has no such file or
// cannot be read, and then `unreadable` is set.
std::string NameInFolder(const std::string& folder, const char* name, bool* unreadable) {
    std::string exact = JoinPath(folder, name);
    Look look = LookAt(exact);
    if (look == Present) return exact;
    if (look == Unreadable) {
        *unreadable = true;
        return "";
    }
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        if (errno == EACCES) *unreadable = true;
        return "";
    }
    std::string found;
    while (dirent* entry = readdir(directory)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        std::string path = JoinPath(folder, entry->d_name);
        look = LookAt(path);
        if (look == Present) {
            found = path;
            break;
        }
        if (look == Unreadable) *unreadable = true;
    }
    closedir(directory);
    return found;
}

// A table kept as readable text in the folder, when the name asked for is a table file's:
// in a folder holding both forms the readable one is read, for it is the one being edited.
std::string ReadableFormInFolder(const std::string& folder, const char* name, bool* unreadable) {
    std::string readable = ReadableTableName(name);
    return readable.empty() ? "" : NameInFolder(folder, readable.c_str(), unreadable);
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
                     "magicitems", true, folders);
    AppendProgramFolders(folders);
    folders.emplace_back(InstalledTablesFolder());
    return folders;
}

std::string FindTableFile(const char* name) {
    if (std::strchr(name, '/') != nullptr) return name;
    std::vector<std::string> folders = TableSearchFolders();
    std::vector<std::string> unreadable;
    for (const std::string& folder : folders) {
        bool cannotRead = false;
        std::string path = ReadableFormInFolder(folder, name, &cannotRead);
        if (path.empty()) path = NameInFolder(folder, name, &cannotRead);
        if (!path.empty()) {
            MissingTableNoteLength = 0;
            return path;
        }
        if (cannotRead) unreadable.push_back(folder);
    }
    MakeMissingNote(name, folders, unreadable);
    return "";
}

void WriteMissingTableNote(int fd) {
    std::size_t length = static_cast<std::size_t>(MissingTableNoteLength);
    std::atomic_signal_fence(std::memory_order_acquire);
    // On the way out, with every signal held off: a standard error that has no room is
    // given up rather than waited for, and nothing more can be done if the write fails.
    WriteAll(fd, MissingTableNote, length, nullptr, [](int) { return false; });
}

const char* InstalledTablesFolder() { return MAGICITEMS_INSTALLED_TABLES; }

std::string FindOptionalTableFile(const char* name) {
    if (std::strchr(name, '/') != nullptr) return name;
    // A folder that cannot be read is passed over: the catalogue is no table to stop for.
    bool unreadable = false;
    for (const std::string& folder : TableSearchFolders()) {
        std::string path = NameInFolder(folder, name, &unreadable);
        if (!path.empty()) return path;
    }
    return "";
}
