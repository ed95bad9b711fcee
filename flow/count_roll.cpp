/*
 * Rolls a d100 for each level up to the given one, starting the count and its record afresh.
 */
#include "flow/count_roll.h"

#include "core/random_source.h"
#include "items/roll_watch.h"

int ItemCount = 0;
CountRollRecord CountRoll;

void RollCount(int level, void (*afterEachRoll)()) {
    ItemCount = 0;
    CountRoll.level = level;
    CountRoll.drawCount = 0;
    for (int i = 1; i <= level; ++i) {
        CountDraw draw;
        draw.chance = 10 * i;
        draw.roll = RandomBelow(100) + 1;
        // From level 10 on the chance is at least 100, so the roll always succeeds.
        draw.succeeded = draw.roll <= draw.chance;
        if (draw.succeeded) ++ItemCount;
        // Rolls past MostCountDraws still count but are not recorded.
        if (CountRoll.drawCount < MostCountDraws) CountRoll.draws[CountRoll.drawCount++] = draw;
        if (afterEachRoll != nullptr) afterEachRoll();
    }
    if (RollWatch.itemCount != nullptr) RollWatch.itemCount(level, ItemCount);
}
