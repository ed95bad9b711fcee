// The program-wide choices that outlive a single menu entry, so that every picker opens
// on the choice made last.
#pragma once

extern int MenuChoice;    // highlighted main menu entry, 1 to 4
extern int Level;         // level chosen in the level picker, 1 to 20

void SetStateDefaults();
