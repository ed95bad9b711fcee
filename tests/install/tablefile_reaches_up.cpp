// Built against the table file format alone: the platform opens the tables and sits above
// the format, so this must not compile.
#include "platform/platform.h"
