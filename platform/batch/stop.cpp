/*
 * Opens tables for a batch run, keeping each search result, and remembers the last name and the
 * last error. The stop's message draws on both to say which table failed.
 */
#include "platform/batch/stop.h"

#include <cstdio>
#include <map>

#include "platform/batch/streams.h"
#include "platform/pc_errors.h"
#include "platform/shared/table_search.h"

namespace {

// The table that a batch run last opened, and the error it last failed with.
std::string LastFileName;
int FailedError = 0;

std::map<std::string, std::string> FoundTables;

}  // namespace

int OpenBatchTable(const char* name, FileHandle* handle, std::string* foundAt,
                   int (*openPath)(const char* path, FileHandle* handle)) {
    LastFileName = name;
    auto known = FoundTables.find(name);
    if (known == FoundTables.end()) known = FoundTables.emplace(name, FindTableFile(name)).first;
    // An empty path marks a search that found nothing; the miss is kept as well, so the folders
    // are not searched again until the paths are forgotten.
    const std::string& path = known->second.empty() ? LastFileName : known->second;
    int error = openPath(path.c_str(), handle);
    // A later success leaves the error standing; only another failure replaces it.
    if (error != 0) FailedError = error;
    if (foundAt != nullptr) *foundAt = path;
    return error;
}

int NoteBatchReadError(int error) {
    if (error != 0) FailedError = error;
    return error;
}

void ForgetBatchTables() { FoundTables.clear(); }

void SayBatchStop(int status) {
    // The lines made before a stop go out before its message.
    FlushStandardOutput();
    if (status == 0) return;
    char message[400];
    // The table is named only when the status is the error last kept here; a stop for another
    // reason gets the message without a name.
    if (!LastFileName.empty() && FailedError == status) {
        std::snprintf(message, sizeof message, "magicitems: %s: Runtime error %03d: %s\n",
                      LastFileName.c_str(), status % 1000, PcErrorWords(status));
    } else {
        std::snprintf(message, sizeof message, "magicitems: Runtime error %03d: %s\n", status % 1000,
                      PcErrorWords(status));
    }
    WriteStandardError(message);
}
