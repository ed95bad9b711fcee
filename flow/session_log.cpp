/*
 * Writes the session log: one JSON line for the start of the session and one for each roll the
 * watchers report. StartSessionLog opens the log, turns on the recording of draws and sets the
 * four Log functions as watchers. Each of them builds its record and hands it to Append, which
 * writes it and empties the list of draws, so every record can count its draws from index 0.
 */
#include "flow/session_log.h"

#include <cstdint>
#include <string>

#include "flow/batch.h"
#include "flow/command_line.h"
#include "flow/roll_record.h"
#include "flow/seed.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/roll_watch.h"
#include "platform/batch_streams.h"
#include "platform/table_search.h"
#include "core/random_source.h"
#include "core/run_error.h"

namespace {

// Stays -1 until StartSessionLog has opened the log; Append relies on it being open.
FileHandle LogFile = -1;

// Each record is one line written at once, so a stop or a crash never leaves half of
// one; a log that cannot be written stops the program as any failed write does.
void Append(const RollJson& record) {
    std::string line = JsonLine(record);
    CheckResult(AppendLine(LogFile, reinterpret_cast<const std::uint8_t*>(line.data()),
                           static_cast<int>(line.size())),
                ModuleSessionLog);
    // The next record's draws start afresh.
    RecordedDrawCount = 0;
}

// Where the roll just made is going.
void AddDestination(RollJson& record) {
    // A batch command writes to standard output whatever the output menu last held, so it is
    // settled first.
    if (BatchCommand != NoBatchCommand) {
        record["to"] = "standard output";
        return;
    }
    // A screen run opens nothing, so with no output in use the menu's choice tells the
    // destination; the screen then falls to the default case.
    switch (OutputInUse == OutputNone ? OutputChoice : OutputInUse) {
        case OutputToFile:
            record["to"] = "file";
            record["file_name"] = Utf8Of(TextView(OutputFileName));
            break;
        case OutputToPrinter: record["to"] = "printer"; break;
        default: record["to"] = "screen"; break;
    }
}

void LogSessionStart() {
    char date[32];
    LocalDateAndTime(date);
    RollJson record = {{"type", "session"},
                       {"program", VersionText()},
                       {"seed", StartSeed},
                       {"seed_given", SeedGiven},
                       {"date", date},
                       {"mode", BatchCommand == NoBatchCommand ? "full screen" : "batch"}};
    // This also drops any draws made before the session record, so the first roll's draws begin at
    // index 0.
    Append(record);
}

void LogItemCount(int level, int count) {
    RollJson record = ItemCountRecord(level, count, 0);
    AddDestination(record);
    Append(record);
}

// Needs the item's line to have been read already, since the path is that of the table just read,
// and ItemNumber not yet moved on to the next item.
void LogItem() {
    RollJson record =
        ItemRecord(ItemNumber, 0, BatchCommand != NoBatchCommand ? BatchTablePath() : LastTablePath());
    AddDestination(record);
    Append(record);
}

void LogWeapon() {
    RollJson record = WeaponRecord(ItemNumber, 0);
    AddDestination(record);
    Append(record);
}

}  // namespace

// Has to run before StartUp, which calls the session watcher once only. When the log cannot be
// opened it reports why and returns false with no watcher set and recording untouched.
bool StartSessionLog() {
    if (OpenForAppending(LogFileName.c_str(), &LogFile) != 0) {
        WriteStandardError("magicitems: cannot open the log " + LogFileName + ": " +
                           LastStreamError() + "\n");
        return false;
    }
    RecordingDraws = true;
    RecordedDrawCount = 0;
    WatchSessionStart = LogSessionStart;
    WatchItemCount = LogItemCount;
    WatchItem = LogItem;
    WatchWeapon = LogWeapon;
    return true;
}
