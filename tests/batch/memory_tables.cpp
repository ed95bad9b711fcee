/*
 * Serves table bytes out of MemoryTableFiles, with one shared position: an open picks the entry
 * and rewinds, and each read goes on from there, so the entry must stay in the map meanwhile.
 */
#include "tests/batch/memory_tables.h"

#include <algorithm>
#include <cctype>
#include <cstring>

std::map<std::string, std::string> MemoryTableFiles;

namespace {

const std::string* OpenTable = nullptr;
std::size_t OpenAt = 0;

}  // namespace

int MemoryOpen(const char* name, FileHandle* handle, std::string* foundAt) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto found = MemoryTableFiles.find(lower);
    if (found == MemoryTableFiles.end()) return 2;
    OpenTable = &found->second;
    OpenAt = 0;
    *handle = 3;
    if (foundAt != nullptr) *foundAt = lower;
    return 0;
}

int MemoryRead(FileHandle, std::uint8_t* buffer, int size, int* got) {
    // Clipped to what is left: ten bytes read eight at a time give 8, 2, then 0.
    std::size_t n = std::min(static_cast<std::size_t>(size), OpenTable->size() - OpenAt);
    std::memcpy(buffer, OpenTable->data() + OpenAt, n);
    OpenAt += n;
    *got = static_cast<int>(n);
    return 0;
}

int MemoryClose(FileHandle) { return 0; }
