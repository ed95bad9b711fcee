// Whoever wants to hear of each roll as it is made: the session log. Nobody by default;
// hearing of a roll changes nothing on the screen, in a file or in the dice.
#pragma once

// The session has started; the random source has its seed.
extern void (*WatchSessionStart)();
// The item-count roll of main menu entry 1 is done.
extern void (*WatchItemCount)(int level, int count);
// An item has been rolled into ItemText and is about to go to its destination.
extern void (*WatchItem)();
// A weapon has been rolled and its sheet built, about to go to its destination.
extern void (*WatchWeapon)();
