// Where the item table files are looked for on Windows: the folders given with --tables;
// those in MAGICITEMS_TABLES, separated by semicolons as Windows writes lists; the current
// folder; %LOCALAPPDATA%\magicitems; the `tables` folder beside the program. The first
// folder that has the file wins, and in it a table kept as readable text (table7.txt)
// before the table file; the file system itself matches names without regard to case. Paths are kept as UTF-8 and handed to Windows as UTF-16.
#include <io.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tablefile/readable_table.h"
#include "platform/shared/missing_table_note.h"
#include "platform/shared/table_search.h"
#include "platform/windows/files.h"

namespace {

std::vector<std::string> CommandLineFolders;
std::string ProgramTables;

// The note is written on the way out perhaps from the control handler's thread: a thread
// fence, so that the other thread never sees its length before the note itself.
void MakeMissingNote(const char* name, const std::vector<std::string>& folders) {
    std::size_t length = ComposeMissingTableNote(name, folders, {});
    std::atomic_thread_fence(std::memory_order_release);
    MissingTableNoteLength = static_cast<std::sig_atomic_t>(length);
}

bool EndsInSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

std::string JoinPath(const std::string& folder, const char* name) {
    if (EndsInSeparator(folder)) return folder + name;
    // A table in the current folder is "./table7.dat", a path Windows reads as well, so
    // that the batch output names it with the same bytes as on Linux.
    return folder + (folder == "." ? "/" : "\\") + name;
}

std::string Environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? Utf8FromWide(value) : std::string();
}

// A semicolon-separated list; empty entries are dropped, for one meaning "here" would
// put the current folder out of its place.
void AppendFolderList(const std::string& list, std::vector<std::string>& folders) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HasFolderPart(const char* name) {
    return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr ||
           std::strchr(name, ':') != nullptr;
}

}  // namespace

void AddTablesFolder(const char* folder) {
    // The command line comes in the system's code page.
    int length = MultiByteToWideChar(CP_ACP, 0, folder, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder, -1, wide.data(), length);
    wide.resize(std::wcslen(wide.c_str()));
    CommandLineFolders.push_back(Utf8FromWide(wide));
}

void ForgetTablesFolders() { CommandLineFolders.clear(); }

std::vector<std::string> TableSearchFolders() {
    std::vector<std::string> folders = CommandLineFolders;
    AppendFolderList(Environment(L"MAGICITEMS_TABLES"), folders);
    folders.emplace_back(".");
    std::string localData = Environment(L"LOCALAPPDATA");
    if (!localData.empty()) folders.push_back(JoinPath(localData, "magicitems"));
    folders.emplace_back(InstalledTablesFolder());
    return folders;
}

std::string FindTableFile(const char* name) {
    if (HasFolderPart(name)) return name;
    std::vector<std::string> folders = TableSearchFolders();
    // In a folder holding both forms of a table the readable one is read, for it is the
    // one being edited; an earlier folder's stored form still comes first.
    std::string readable = ReadableTableName(name);
    for (const std::string& folder : folders) {
        for (const std::string& file : {readable, std::string(name)}) {
            if (file.empty()) continue;
            std::string path = JoinPath(folder, file.c_str());
            if (Exists(path)) {
                MissingTableNoteLength = 0;
                return path;
            }
        }
    }
    MakeMissingNote(name, folders);
    return "";
}

void WriteMissingTableNote(int fd) {
    DWORD length = static_cast<DWORD>(MissingTableNoteLength);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (length == 0) return;
    auto out = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD written = 0;
    // On the way out: nothing more can be done if the write fails.
    WriteFile(out, MissingTableNote, length, &written, nullptr);
}

const char* InstalledTablesFolder() {
    // The folder beside the program: where the zip puts the tables.
    if (ProgramTables.empty()) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        std::size_t slash = path.find_last_of(L"\\/");
        path.resize(slash == std::wstring::npos ? 0 : slash + 1);
        ProgramTables = Utf8FromWide(path) + "tables";
    }
    return ProgramTables.c_str();
}

std::string FindOptionalTableFile(const char* name) {
    if (HasFolderPart(name)) return name;
    for (const std::string& folder : TableSearchFolders()) {
        std::string path = JoinPath(folder, name);
        if (Exists(path)) return path;
    }
    return "";
}
