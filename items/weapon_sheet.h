// An intelligent weapon as the game master reads it: a few labelled lines.
#pragma once

#include "core/text.h"

constexpr int MaxSheetLines = 8;

struct SheetLine {
    Text label;  // shown in white, e.g. "Abilities: "
    Text value;  // typed in the item colour
};

struct WeaponSheetRecord {
    SheetLine lines[MaxSheetLines];
    int lineCount = 0;
};
// The sheet last built: what the screen types, the file and printer get, and the records
// hold, line for line.
extern WeaponSheetRecord WeaponSheet;

// The sheet of the weapon last rolled (IntelligentWeapon), numbered as the run counts it.
void BuildWeaponSheet(int weaponNumber);
// A line's label and value together, as the file and the printer get it.
Text SheetLineText(const SheetLine& line);
