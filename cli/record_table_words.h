// The kind and name of the table an item was read from, as the batch records and the
// session log carry them beside the fields the roll itself gives.
#pragma once

#include "cli/json_line.h"

// "kind" and "table_name" of `table` as the record's next two fields; null for a table the
// catalogue does not name. The catalogue is the one read last (see CheckItemChoice).
void PutTableWords(JsonLine& line, int table);
