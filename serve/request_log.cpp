/*
 * Keeps the log of answered requests, one JSON record to a line. StartRequestLog opens the file
 * and must have finished before requests are served, since LogOpen is read without the lock.
 * LogRequest then builds each record in a local buffer and takes LogLock just to append it, so
 * records from several threads don't mix.
 */
#include "serve/request_log.h"

#include <mutex>

#include "cli/json_line.h"
#include "platform/platform.h"

namespace {

std::mutex LogLock;
FileHandle LogFile = -1;
bool LogOpen = false;

}  // namespace

bool StartRequestLog(const std::string& fileName, void (*writeError)(std::string_view)) {
    int lastByte = -1;
    if (Platform.Shell.OpenForAppending(fileName.c_str(), &LogFile, &lastByte) != 0) {
        writeError("magicitems: cannot open the log " + fileName + ": " + Platform.Shell.LastStreamError() + "\n");
        return false;
    }
    // A last line without its newline is ended first, or the first new record would be joined to
    // it.
    if (lastByte >= 0 && lastByte != '\n') {
        static const std::uint8_t lineEnd[1] = {'\n'};
        if (Platform.Shell.AppendLine(LogFile, lineEnd, 1) != 0) {
            writeError("magicitems: cannot write the log " + fileName + ": " + Platform.Shell.LastStreamError() + "\n");
            return false;
        }
    }
    LogOpen = true;
    return true;
}

bool LogRequest(std::string_view path, int status, std::uint64_t microseconds, bool seedUsed, std::uint32_t seed) {
    // Running without a log counts as success, because the service stops itself when this returns
    // false.
    if (!LogOpen) return true;
    char date[32];
    Platform.Shell.LocalDateAndTime(date);
    JsonLine line;
    StartRecord(line);
    PutStringField(line, "time", date);
    // A path is whatever a client sent: only so much of it is kept.
    PutStringField(line, "path", path.substr(0, 256));
    PutNumberField(line, "status", status);
    PutNumberField(line, "duration_us", static_cast<long long>(microseconds));
    // The key is written either way: a request that used no seed gets null, which keeps it apart
    // from a real seed of 0.
    PutKey(line, "seed");
    if (seedUsed) {
        PutNumber(line, seed);
    } else {
        PutNull(line);
    }
    EndRecord(line);
    std::lock_guard<std::mutex> hold(LogLock);
    return Platform.Shell.AppendLine(LogFile, reinterpret_cast<const std::uint8_t*>(line.text.data()),
                                     static_cast<int>(line.text.size())) == 0;
}
