/*
 * Holds the stored form of up to eight open tables, each in a slot found by its handle, with -1
 * marking a free slot. Opening feeds the file to the reader in chunks and keeps the result. Later
 * reads copy from the slot and move its position on, and closing frees it.
 */
#include "platform/shared/open_readable_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/pc_errors.h"
#include "tablefile/readable_table.h"

namespace {

struct ReadableTable {
    FileHandle handle = -1;
    std::string stored;
    std::size_t next = 0;
};
ReadableTable ReadableTables[8];

ReadableTable* ReadableFor(FileHandle handle) {
    for (ReadableTable& table : ReadableTables) {
        if (table.handle == handle) return &table;
    }
    return nullptr;
}

}  // namespace

int KeepReadableTable(FileHandle handle, long long size, ReadFileBytes read) {
    ReadableTable* table = ReadableFor(-1);
    if (table == nullptr) return PcTooManyOpenFiles;
    ReadableTableReader reader;
    char chunk[4096];
    while (size > 0) {
        int wanted = static_cast<int>(std::min<long long>(sizeof chunk, size));
        int got = 0;
        int error = read(handle, chunk, wanted, &got);
        if (error != 0) return error;
        if (got == 0) break;
        size -= got;
        if (!FeedReadableTable(reader, std::string_view(chunk, static_cast<std::size_t>(got)))) break;
    }
    EndReadableTable(reader);
    // The slot is claimed only here, so a failed read above leaves it free.
    table->handle = handle;
    table->stored = std::move(reader.stored);
    table->next = 0;
    return 0;
}

bool ReadFromReadableTable(FileHandle handle, std::uint8_t* buffer, int size, int* got) {
    // A negative handle is turned away first, for -1 would match a free slot.
    ReadableTable* table = handle < 0 ? nullptr : ReadableFor(handle);
    if (table == nullptr) return false;
    // The position never passes the stored size, so the subtraction cannot wrap. With 10 bytes
    // stored, 8 already read and 5 asked for, 2 are copied.
    std::size_t n = std::min(table->stored.size() - table->next, static_cast<std::size_t>(size < 0 ? 0 : size));
    std::memcpy(buffer, table->stored.data() + table->next, n);
    table->next += n;
    *got = static_cast<int>(n);
    return true;
}

void ForgetReadableTable(FileHandle handle) {
    if (ReadableTable* table = handle < 0 ? nullptr : ReadableFor(handle)) *table = ReadableTable{};
}
