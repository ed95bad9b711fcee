/*
 * Holds the batch settings and fills them from the command line. The Take procedures for options
 * run first, in the order typed, and store what they are given; TakeBatchCommand then sees the
 * remaining words and checks the combinations, since only by then are all the options known. A
 * mistake goes through UsageMistake, whose status is handed back to stop the reading, while
 * GoOnToFullScreen means carry on.
 */
#include <cstdlib>
#include <cstring>

#include "cli/batch.h"
#include "cli/batch_kinds.h"
#include "cli/command_line.h"
#include "core/seed.h"

BatchCommandKind BatchCommand = NoBatchCommand;
int BatchNumber = 0;
BatchFormatKind BatchFormat = BatchText;
bool FormatGiven = false;
bool TraceWanted = false;
std::string LogFileName;
bool UniqueWanted = false;
int UniqueRollsAgain = 0;

const char* const BatchCommandsHelp =
    "\n"
    "Commands (no terminal needed; UTF-8 text or JSON Lines on standard output):\n"
    "  items [N]             N random items, one a line (default 1, at most 1000000)\n"
    "  weapons [N]           N intelligent weapon sheets, an empty line between them\n"
    "  count LEVEL           how many magic items a PC of LEVEL (1 to 20) owns\n"
    "  hoard LEVEL           that count, then that many items\n"
    "Items of some kinds only: items N --kind K (again for more kinds), hoard LEVEL\n"
    "--kind K; of one table: items N --table T. magicitems-tables kinds lists them.\n"
    "No item text twice in one run of items or hoard: --unique.\n";

namespace {

// A whole decimal number from `lowest` to `highest`, or false.
bool ReadNumber(const char* text, int lowest, int highest, int* number) {
    // Without this an empty word would skip the loop and pass as 0 wherever `lowest` is 0.
    if (*text == '\0') return false;
    long long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        // Stopping at the first excess keeps `value` from overflowing however long the word is: it
        // is at most `highest` before the next digit is added. Leading zeros are harmless, so
        // "007" reads as 7, while a sign or a space is refused above.
        if (value > highest) return false;
    }
    if (value < lowest) return false;
    *number = static_cast<int>(value);
    return true;
}

// One command word and the range of its number; the parser and its error messages both work from
// these rows.
struct BatchCommandWord {
    const char* word;
    BatchCommandKind kind;
    bool numberOptional;  // items and weapons roll one when no N is given
    int lowest;
    int highest;
    const char* numberName;
};

// A lowest of 0 makes "items 0" a valid run that rolls nothing, while "hoard 0" is refused.
constexpr BatchCommandWord BatchCommandWords[] = {
    {"items", BatchItems, true, 0, MostBatchRolls, "N"},
    {"weapons", BatchWeapons, true, 0, MostBatchRolls, "N"},
    {"count", BatchCount, false, 1, 20, "LEVEL"},
    {"hoard", BatchHoard, false, 1, 20, "LEVEL"},
};

}  // namespace

int TakeSeed(const char* argument) {
    std::string why;
    if (!GiveSeed(argument, &why)) return UsageMistake(std::string("--seed '") + argument + "': " + why);
    return GoOnToFullScreen;
}

// When the option is repeated the last one wins. An unknown word leaves the earlier choice as it
// was.
int TakeFormat(const char* argument) {
    if (std::strcmp(argument, "text") == 0) {
        BatchFormat = BatchText;
    } else if (std::strcmp(argument, "json") == 0) {
        BatchFormat = BatchJson;
    } else if (std::strcmp(argument, "markdown") == 0) {
        BatchFormat = BatchMarkdown;
    } else if (std::strcmp(argument, "foundry") == 0) {
        BatchFormat = BatchFoundry;
    } else {
        return UsageMistake(std::string("--format '") + argument + "': it is text, json, markdown or foundry");
    }
    // Set for "text" too, so that --format without a command is refused even when it names the
    // default.
    FormatGiven = true;
    return GoOnToFullScreen;
}

int TakeTrace(const char*) {
    TraceWanted = true;
    return GoOnToFullScreen;
}

int TakeLog(const char* argument) {
    // An empty LogFileName stands for no log, so an empty argument would otherwise be dropped
    // silently.
    if (*argument == '\0') return UsageMistake("--log needs a file name");
    // "-" names standard output to a Unix user, and that is the screen or the batch
    // output: never a file of that name, nor records mixed into either.
    if (std::strcmp(argument, "-") == 0) {
        return UsageMistake("--log '-': the log must be a file (./- for one named -)");
    }
    LogFileName = argument;
    return GoOnToFullScreen;
}

int TakeUnique(const char*) {
    UniqueWanted = true;
    return GoOnToFullScreen;
}

int TakeBatchCommand(int count, char** words) {
    // Cleared first, so that each early return below leaves no command chosen.
    BatchCommand = NoBatchCommand;
    // The test of count comes first because words[0] may be read only when there is a word.
    if (UniqueWanted && (count == 0 || (std::strcmp(words[0], "items") != 0 && std::strcmp(words[0], "hoard") != 0))) {
        return UsageMistake("--unique is for the commands items and hoard");
    }
    if (count == 0) {
        if (FormatGiven || TraceWanted) {
            return UsageMistake(std::string(FormatGiven ? "--format" : "--trace") +
                                " is for the commands items, weapons, count and hoard");
        }
        // --kind and --table need a command as well; CheckItemChoice refuses them here.
        return CheckItemChoice(NoBatchCommand);
    }
    const BatchCommandWord* command = nullptr;
    for (const BatchCommandWord& entry : BatchCommandWords) {
        if (std::strcmp(entry.word, words[0]) == 0) command = &entry;
    }
    if (command == nullptr) {
        return UsageMistake(std::string("unknown command '") + words[0] +
                            "' (items, weapons, count or hoard)");
    }
    if (count > 2) return UsageMistake(std::string("unexpected argument '") + words[2] + "'");
    if (count == 1 && !command->numberOptional) {
        return UsageMistake(std::string(command->word) + " needs a " + command->numberName);
    }
    // Stays 1 only for a bare "items" or "weapons"; the check above has turned away a count or
    // hoard without its level.
    int number = 1;
    if (count == 2 && !ReadNumber(words[1], command->lowest, command->highest, &number)) {
        return UsageMistake(std::string(command->word) + " " + command->numberName + " '" +
                            words[1] + "': it is a number from " +
                            std::to_string(command->lowest) + " to " +
                            std::to_string(command->highest));
    }
    if (TraceWanted && BatchFormat == BatchJson) {
        return UsageMistake("--trace is for the text format; JSON has the draws in every object");
    }
    if (TraceWanted && (BatchFormat == BatchMarkdown || BatchFormat == BatchFoundry)) {
        return UsageMistake("--trace is for the text format");
    }
    // Left until last because it may read the catalogue from disk, which a plain usage mistake
    // should not wait for. It also depends on BatchFormat and LogFileName, which are settled by
    // now.
    if (int status = CheckItemChoice(command->kind); status != GoOnToFullScreen) return status;
    BatchCommand = command->kind;
    BatchNumber = number;
    return GoOnToFullScreen;
}
