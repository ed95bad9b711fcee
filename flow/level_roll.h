// Main menu entry 1: pick a level, then roll how many magic items a PC of it owns.
#pragma once

extern int ItemCount;

// Draws the level grid once, reads one key into LastKey and moves Level by it.
void LevelPickerPass();
// One percentile roll per level up to Level, the count shown as it grows, then a key.
void RollItemCount();
