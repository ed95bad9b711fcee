// The scrambling of table lines lives with the files, below the seam, where a table kept
// as readable text is turned into the form the program reads.
#pragma once

#include "platform/table_scramble.h"
