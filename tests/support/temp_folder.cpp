/*
 * Gives tests real folders on disk and moves whole files in and out of them. Entering a folder
 * changes the current folder of the whole process; two file-level paths hold the way back and the
 * folder to delete, so entries do not nest, and a second entry first leaves the one before it.
 * Folder removal and table copying pass over file system errors, while a failed write or an
 * unclosed last line is reported to the running test.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Empty means no folder is entered, which makes LeaveTempFolder harmless when called twice or
// first.
fs::path EnteredFolder;
fs::path FolderBefore;

}  // namespace

fs::path MakeTempFolder(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so afterwards `pattern` is the path of the new
    // folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void RemoveFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

fs::path EnterTempFolder(std::string_view prefix) {
    LeaveTempFolder();
    FolderBefore = fs::current_path();
    EnteredFolder = MakeTempFolder(prefix);
    fs::current_path(EnteredFolder);
    return EnteredFolder;
}

void LeaveTempFolder() {
    if (EnteredFolder.empty()) return;
    std::error_code ignored;
    // Step out before removing, so the process is not left standing in a deleted folder.
    fs::current_path(FolderBefore, ignored);
    RemoveFolder(EnteredFolder);
    EnteredFolder.clear();
}

int CopyTableFiles(const fs::path& from, const fs::path& to) {
    int copied = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (entry.path().extension() != ".dat") continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, error);
        if (!error) ++copied;
    }
    return copied;
}

fs::path FolderWithTables(const fs::path& tables, std::string_view prefix) {
    fs::path folder = MakeTempFolder(prefix);
    CopyTableFiles(tables, folder);
    return folder;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then also shows in
    // good().
    file.close();
    EXPECT_TRUE(file.good()) << "cannot write " << path;
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + end.size();
    }
    if (start < text.size()) {
        ADD_FAILURE() << "the last line has no end: " << text.substr(start);
        lines.push_back(text.substr(start));
    }
    return lines;
}
