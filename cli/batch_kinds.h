// Items of some kinds only, or of one table: the batch options --kind and --table, the
// roll that keeps to them.
#pragma once

#include <string>

#include "cli/batch.h"

// The options' procedures for the command line's table.
int TakeKind(const char* argument);
int TakeTable(const char* argument);
// Once the whole command line is read: GoOnToFullScreen when --kind and --table suit
// `command` and name what the catalogue and the tables have, else the exit status after
// a message. Reads the catalogue where the run needs it.
int CheckItemChoice(BatchCommandKind command);
// Forgets --kind and --table (for tests, which read several command lines).
void ForgetItemChoice();

// One item, as RollItem makes it, rolled again until it is of the kinds chosen; or
// from the chosen table alone. Each try starts its own record of draws.
void RollWantedItem();
