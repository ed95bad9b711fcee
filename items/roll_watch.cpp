/*
 * Holds the one set of watchers, each null until set.
 */
#include "items/roll_watch.h"

RollWatchers RollWatch;
