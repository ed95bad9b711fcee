#include "items/roll_watch.h"

void (*WatchSessionStart)() = nullptr;
void (*WatchItemCount)(int level, int count) = nullptr;
void (*WatchItem)() = nullptr;
void (*WatchWeapon)() = nullptr;
