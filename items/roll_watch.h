// Whoever wants to hear of each roll as it is made: the session log, the page's
// transcript. Nobody by default; hearing of a roll changes nothing on the screen, in a
// file or in the dice.
#pragma once

struct RollWatchers {
    // The session has started; the random source has its seed.
    void (*sessionStart)() = nullptr;
    // The item-count roll of main menu entry 1 is done.
    void (*itemCount)(int level, int count) = nullptr;
    // An item has been rolled into ItemText and is about to go to its destination.
    void (*item)() = nullptr;
    // A weapon has been rolled and its sheet built, about to go to its destination.
    void (*weapon)() = nullptr;
};
extern RollWatchers RollWatch;
