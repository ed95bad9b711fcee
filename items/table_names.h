// The one way a table number becomes the name of its file, for the roll and the tool alike.
#pragma once

#include "core/text.h"

// "table1.dat" to "table26.dat" for the item tables, "Table28.dat" and up for the special
// weapons and the intelligent-weapon tables, as the files have always been named.
Text TableFileNameOf(int tableNumber);
