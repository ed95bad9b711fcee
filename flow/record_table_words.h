// The kind and name of the table an item was read from, as the batch records carry them
// beside the fields the roll itself gives.
#pragma once

#include <string>

#include "flow/roll_record.h"

// An item's JSON Lines record with "kind" and "table_name" put in before its closing
// brace; null for a table the catalogue does not name. The catalogue is the one read
// last (see CheckItemChoice).
std::string WithTableWords(const std::string& recordLine);
// The same two fields added to an item's record object (as the session log keeps it),
// and to a weapon record's own item.
void AddItemTableWords(RollJson& itemRecord);
void AddTableWords(RollJson& weaponRecord);
