// Built against the core library alone: the screen sits above core, so this must not
// compile.
#include "screen/screen.h"
