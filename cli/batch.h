// The batch commands (items, weapons, count, hoard): the rolls of the full-screen program
// without a terminal, one line or one JSON object each on standard output; and the
// options that go with them and with the full screen (--seed, --format, --trace, --log).
#pragma once

#include <string>

enum BatchCommandKind { NoBatchCommand, BatchItems, BatchWeapons, BatchCount, BatchHoard };
enum BatchFormatKind { BatchText, BatchJson, BatchMarkdown, BatchFoundry };

extern BatchCommandKind BatchCommand;
// N for items and weapons, LEVEL for count and hoard.
extern int BatchNumber;
extern BatchFormatKind BatchFormat;
extern bool FormatGiven;
extern bool TraceWanted;
// --log FILE, empty when no log is kept.
extern std::string LogFileName;
// --unique: an item whose text this run has already given is rolled again, and the
// number of times it was is kept for its record.
extern bool UniqueWanted;
extern int UniqueRollsAgain;

// The most items or weapons one batch command rolls.
constexpr int MostBatchRolls = 1000000;

// The options' procedures for the command line's table: GoOnToFullScreen, or an exit
// status after a message on standard error.
int TakeSeed(const char* argument);
int TakeFormat(const char* argument);
int TakeTrace(const char* argument);
int TakeLog(const char* argument);
int TakeUnique(const char* argument);
// The words left after the options: none for the full screen, or a batch command and its
// number. GoOnToFullScreen when they make sense (BatchCommand then says which).
int TakeBatchCommand(int count, char** words);
// The part of --help that lists the batch commands.
extern const char* const BatchCommandsHelp;

// Runs BatchCommand without a terminal and returns the exit status; a run-time error
// ends the program from inside, with its message on standard error.
int RunBatch();
