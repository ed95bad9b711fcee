// Built against the items library alone: flow sits above items, so this must not compile.
#include "flow/program.h"
