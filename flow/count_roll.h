// The roll of main menu entry 1, how many magic items a PC of a level owns: one percentile
// roll for every level from 1 up to the chosen one, each succeeding on 10 x that level per
// cent or less. The one roll the full screen shows and the batch commands print.
#pragma once

// The number of items the last roll counted.
extern int ItemCount;

// One percentile roll of a count, as the roll made it.
struct CountDraw {
    int roll;       // the d100, 1 to 100
    int chance;     // 10 x the level it was rolled for
    bool succeeded; // roll <= chance: one more item
};
constexpr int MostCountDraws = 20;

// The last count roll as it went: its level and each roll, first level first.
struct CountRollRecord {
    int level = 0;
    CountDraw draws[MostCountDraws] = {};
    int drawCount = 0;
};
extern CountRollRecord CountRoll;

// Rolls the count for `level` into ItemCount and CountRoll, then tells the watcher.
// `afterEachRoll`, when given, is called after every roll with ItemCount counted so far:
// the full screen shows the count grow.
void RollCount(int level, void (*afterEachRoll)());
