// Built against the items library alone: screen sits below items, so this compiles. It
// shows that the other probe fails for its include and not for the way it is built.
#include "screen/screen.h"
