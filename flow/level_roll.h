// Main menu entry 1: pick a level, then roll how many magic items a PC of it owns.
#pragma once

extern int ItemCount;

// The last count roll as it went: its level and each percentile roll, first level first.
struct CountRollRecord {
    int level = 0;
    int rolls[20] = {};
    int rollCount = 0;
};
extern CountRollRecord CountRoll;
// Starts the record of a count roll for `level`.
void StartCountRoll(int level);

// Draws the level grid once, reads one key into LastKey and moves Level by it.
void LevelPickerPass();
// The percentile roll for one level up to the chosen one: a chance of 10 x level per cent;
// kept in CountRoll.
bool LevelRollSucceeds(int level);
// One percentile roll per level up to Level, the count shown as it grows, then a key.
void RollItemCount();
