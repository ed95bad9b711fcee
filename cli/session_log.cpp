#include "cli/session_log.h"

#include <cstdint>
#include <string>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/roll_record.h"
#include "core/seed.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/roll_watch.h"
#include "platform/platform.h"
#include "core/run_error.h"
#include "tablefile/shown_text.h"

namespace {

FileHandle LogFile = -1;

// Each record is one line written at once, so a stop or a crash never leaves half of
// one; a log that cannot be written stops the program as any failed write does.
void Append(const std::string& line) {
    CheckResult(Platform.Shell.AppendLine(LogFile, reinterpret_cast<const std::uint8_t*>(line.data()),
                                          static_cast<int>(line.size())),
                ModuleSessionLog);
}

RollDestination ToScreen() { return {"screen", ""}; }

// Where the item or weapon just rolled is going: the destination of its own run.
RollDestination ItemDestination() {
    if (BatchCommand != NoBatchCommand) return {"standard output", ""};
    switch (OutputInUse.to == OutputNone ? OutputChoice : OutputInUse.to) {
        case OutputToFile: return {"file", std::string(TextView(OutputFileName))};
        case OutputToPrinter: return {"printer", ""};
        default: return ToScreen();
    }
}

void LogSessionStart() {
    char date[32];
    Platform.Shell.LocalDateAndTime(date);
    Append(SessionLine(VersionText(), SessionSeed.start, SessionSeed.given, date, BatchCommand == NoBatchCommand));
}

// The count roll of main menu entry 1 is shown on the screen whatever the item runs
// before it chose; a batch count goes to standard output.
void LogItemCount(int, int count) {
    RollDestination destination =
        BatchCommand != NoBatchCommand ? RollDestination{"standard output", ""} : ToScreen();
    Append(ItemCountLine(count, &destination));
}

void LogItem() {
    RollDestination destination = ItemDestination();
    Append(ItemLine(ItemNumber, &destination));
}

void LogWeapon() {
    RollDestination destination = ItemDestination();
    Append(WeaponLine(ItemNumber, &destination));
}

}  // namespace

bool StartSessionLog(int* status) {
    int lastByte = -1;
    int error = Platform.Shell.OpenForAppending(LogFileName.c_str(), &LogFile, &lastByte);
    if (error != 0) {
        // A FIFO would take the records and lose them, or hold the run once it is full.
        bool refused = error == NotAPlainFile;
        Platform.Shell.WriteStandardError("magicitems: " + std::string(refused ? "--log " : "cannot open the log ") +
                                          ShownText(LogFileName) + ": " + Platform.Shell.LastStreamError() + "\n");
        if (status != nullptr) *status = refused ? 2 : 1;
        return false;
    }
    // A log whose last line was cut short by something else: the next record starts a
    // line of its own rather than glued to that one.
    if (lastByte >= 0 && lastByte != '\n') {
        static const std::uint8_t lineEnd[1] = {'\n'};
        CheckResult(Platform.Shell.AppendLine(LogFile, lineEnd, 1));
    }
    RollWatch.sessionStart = LogSessionStart;
    RollWatch.itemCount = LogItemCount;
    RollWatch.item = LogItem;
    RollWatch.weapon = LogWeapon;
    return true;
}
