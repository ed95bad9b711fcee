#include <cstdint>
#include <string>
#include <unordered_set>

#include "cli/batch.h"
#include "cli/batch_foundry.h"
#include "cli/batch_kinds.h"
#include "cli/batch_markdown.h"
#include "flow/count_roll.h"
#include "flow/program_state.h"
#include "cli/record_table_words.h"
#include "cli/roll_record.h"
#include "core/seed.h"
#include "items/generation_run.h"
#include "items/item_roll.h"
#include "items/roll_watch.h"
#include "items/weapon_roll.h"
#include "items/weapon_sheet.h"
#include "platform/platform.h"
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
        Platform.Shell.WriteStandardError(std::string("magicitems: cannot write the output: ") +
                                          Platform.Shell.LastStreamError() + "\n");
        OutputStop = ExitWriteFailed;
    }
    return false;
}

bool Emit(const std::string& bytes) {
    return TellOutputResult(Platform.Shell.WriteStandardOutput(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size())));
}

// The texts this run has given, for --unique.
std::unordered_set<std::string> ItemsGiven;
// How many rolls --unique makes for one item before it says that the tables have no new
// item left: a table of twenty lines asked for its twenty-first item would roll for ever.
constexpr int MostUniqueRolls = 100000;
constexpr int ExitNoNewItem = 1;
// The run stopped there; what it gave before still goes out whole.
bool NoNewItemLeft = false;

// One item that this run has not given yet: the roll is made again, whole, until its text
// is new, so the items that are left keep their odds in proportion to one another.
bool RollNewItem() {
    UniqueRollsAgain = 0;
    for (;;) {
        RollWantedItem();
        if (ItemsGiven.insert(std::string(TextView(ItemText))).second) return true;
        if (++UniqueRollsAgain >= MostUniqueRolls) break;
    }
    Platform.Shell.WriteStandardError("magicitems: --unique: no new item in " + std::to_string(MostUniqueRolls) +
                                      " rolls after " + std::to_string(ItemsGiven.size()) +
                                      " different items\n");
    NoNewItemLeft = true;
    return false;
}

// The session log hears of each roll before its output goes out, so that the log holds
// every item a reader may have seen.
bool EmitItem(int number) {
    ItemNumber = number;
    if (!UniqueWanted) {
        RollWantedItem();
    } else if (!RollNewItem()) {
        return false;
    }
    if (RollWatch.item != nullptr) RollWatch.item();
    if (BatchFormat == BatchFoundry) {
        AddFoundryItem();
        return true;
    }
    if (BatchFormat == BatchJson) return Emit(ItemLine(number));
    if (BatchFormat == BatchMarkdown) return Emit(ItemMarkdown(number));
    std::string bytes = Utf8Of(TextView(ItemText)) + "\n";
    if (TraceWanted) bytes += ItemTrace() + "\n";
    return Emit(bytes);
}

bool EmitWeapon(int number) {
    ItemNumber = number;
    RollIntelligentWeapon();
    BuildWeaponSheet(number);
    if (RollWatch.weapon != nullptr) RollWatch.weapon();
    if (BatchFormat == BatchFoundry) {
        AddFoundryWeapon();
        return true;
    }
    std::string bytes;
    if (BatchFormat == BatchJson) {
        bytes = WeaponLine(number);
    } else if (BatchFormat == BatchMarkdown) {
        bytes = WeaponMarkdown(number);
    } else {
        if (number > 1) bytes = "\n";
        for (int i = 0; i < WeaponSheet.lineCount; ++i) {
            bytes += Utf8Of(TextView(SheetLineText(WeaponSheet.lines[i]))) + "\n";
        }
        if (TraceWanted) bytes += WeaponTrace() + "\n";
    }
    return Emit(bytes);
}

// The roll of main menu entry 1, one percentile roll per level, without its screen.
bool EmitItemCount(int level, int* count) {
    Level = level;
    RollCount(level, nullptr);
    *count = ItemCount;
    if (BatchFormat == BatchFoundry) {
        AddFoundryItemCount(level, *count);
        return true;
    }
    std::string bytes;
    if (BatchFormat == BatchJson) {
        bytes = ItemCountLine(*count);
    } else if (BatchFormat == BatchMarkdown) {
        bytes = ItemCountMarkdown(level, *count, BatchCommand == BatchHoard);
    } else {
        bytes = std::to_string(*count) + "\n";
        if (TraceWanted) bytes += ItemCountTrace() + "\n";
    }
    return Emit(bytes);
}

// "items 5": the command as typed, for the journal's note of how to roll it again.
std::string FoundryJournalCommand() {
    const char* word = BatchCommand == BatchItems     ? "items"
                       : BatchCommand == BatchWeapons ? "weapons"
                       : BatchCommand == BatchCount   ? "count"
                                                      : "hoard";
    return std::string(word) + " " + std::to_string(BatchNumber);
}

}  // namespace

int RunBatch() {
    // The screen model is still there, unseen: a run-time error stop writes to it.
    ResetScreenState();
    SeedRandomSource();
    SetStateDefaults();
    // A run starts afresh whoever ran one before it in this process (the service, tests).
    OutputStop = 0;
    ItemsGiven.clear();
    NoNewItemLeft = false;
    if (RollWatch.sessionStart != nullptr) RollWatch.sessionStart();

    if (BatchFormat == BatchFoundry) StartFoundryJournal(FoundryJournalCommand());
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
    // The journal is one document, so it goes out whole once the run is done.
    if (BatchFormat == BatchFoundry && OutputStop == 0) Emit(FoundryJournal());
    if (OutputStop == 0) TellOutputResult(Platform.Shell.FlushStandardOutput());
    if (OutputStop == 0 && NoNewItemLeft) return ExitNoNewItem;
    return OutputStop;
}
