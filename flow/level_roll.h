// Main menu entry 1: pick a level, then roll how many magic items a PC of it owns.
#pragma once

#include "flow/count_roll.h"

// Draws the level grid once, reads one key into LastKey and moves Level by it.
void LevelPickerPass();
// The count roll for Level, the count shown as it grows, then a key.
void RollItemCount();
