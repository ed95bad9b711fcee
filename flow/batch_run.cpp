#include <cstdint>
#include <string>

#include "flow/batch.h"
#include "flow/level_roll.h"
#include "flow/program_state.h"
#include "flow/roll_record.h"
#include "flow/seed.h"
#include "items/generation_run.h"
#include "items/item_roll.h"
#include "items/roll_watch.h"
#include "items/weapon_roll.h"
#include "items/weapon_sheet.h"
#include "platform/batch_streams.h"
#include "platform/table_search.h"
#include "core/random_source.h"
#include "core/run_error.h"
#include "screen/screen.h"

namespace {

constexpr int ExitWriteFailed = 1;
// What a shell reports for a program ended by SIGPIPE, for the rare reader that has gone
// while the signal itself is held off.
constexpr int ExitReaderGone = 128 + 13;

// The status the run ends with once the output cannot go on; 0 while it can.
int OutputStop = 0;

// One item, sheet or count with its trace, in a single write, so that whatever stops the
// run leaves only whole lines behind.
bool TellOutputResult(StreamResult result) {
    if (result == StreamWritten) return true;
    // The limit stops the run as it stops the full screen's item list file.
    if (result == StreamTooLarge) RunError(101);
    if (result == StreamClosed) {
        OutputStop = ExitReaderGone;
    } else {
        WriteStandardError(std::string("magicitems: cannot write the output: ") + LastStreamError() + "\n");
        OutputStop = ExitWriteFailed;
    }
    return false;
}

bool Emit(const std::string& bytes) {
    return TellOutputResult(WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                static_cast<int>(bytes.size())));
}

bool EmitItem(int number) {
    ItemNumber = number;
    RecordedDrawCount = 0;
    RollItem();
    if (BatchFormat == BatchJson) {
        if (!Emit(ItemLine(number, 0, BatchTablePath()))) return false;
    } else {
        std::string bytes = Utf8Of(TextView(ItemText)) + "\n";
        if (TraceWanted) bytes += ItemTrace(0) + "\n";
        if (!Emit(bytes)) return false;
    }
    if (WatchItem != nullptr) WatchItem();
    return true;
}

bool EmitWeapon(int number) {
    ItemNumber = number;
    RecordedDrawCount = 0;
    RollIntelligentWeapon();
    BuildWeaponSheet(number);
    std::string bytes;
    if (BatchFormat == BatchJson) {
        bytes = JsonLine(WeaponRecord(number, 0));
    } else {
        if (number > 1) bytes = "\n";
        for (int i = 0; i < SheetLineCount; ++i) {
            bytes += Utf8Of(TextView(SheetLineText(SheetLines[i]))) + "\n";
        }
        if (TraceWanted) bytes += WeaponTrace(0) + "\n";
    }
    if (!Emit(bytes)) return false;
    if (WatchWeapon != nullptr) WatchWeapon();
    return true;
}

// The roll of main menu entry 1, one percentile roll per level, without its screen.
bool EmitItemCount(int level, int* count) {
    RecordedDrawCount = 0;
    Level = level;
    *count = 0;
    for (int i = 1; i <= level; ++i) {
        if (LevelRollSucceeds(i)) ++*count;
    }
    std::string bytes;
    if (BatchFormat == BatchJson) {
        bytes = JsonLine(ItemCountRecord(level, *count, 0));
    } else {
        bytes = std::to_string(*count) + "\n";
        if (TraceWanted) bytes += ItemCountTrace(level, 0) + "\n";
    }
    if (!Emit(bytes)) return false;
    if (WatchItemCount != nullptr) WatchItemCount(level, *count);
    return true;
}

}  // namespace

int RunBatch() {
    StartBatchPlatform();
    // The screen model is still there, unseen: a run-time error stop writes to it.
    ResetScreenState();
    SeedRandomSource();
    SetStateDefaults();
    RecordingDraws = true;
    if (WatchSessionStart != nullptr) WatchSessionStart();

    int count = 0;
    switch (BatchCommand) {
        case BatchItems:
            for (int i = 1; i <= BatchNumber && EmitItem(i); ++i) {
            }
            break;
        case BatchWeapons:
            for (int i = 1; i <= BatchNumber && EmitWeapon(i); ++i) {
            }
            break;
        case BatchCount:
            EmitItemCount(BatchNumber, &count);
            break;
        case BatchHoard:
            if (EmitItemCount(BatchNumber, &count)) {
                for (int i = 1; i <= count && EmitItem(i); ++i) {
                }
            }
            break;
        case NoBatchCommand:
            break;
    }
    if (OutputStop == 0) TellOutputResult(FlushStandardOutput());
    return OutputStop;
}
