// The random item roll: a table, a line and a bonus by dice, one line of text as a result.
#pragma once

#include <cstdint>
#include <string>

#include "core/text.h"

extern int TableNumber;
extern Text TableFileName;
extern Text ModifierA;      // bonus suffix for armour (table 23)
extern Text ModifierB;      // bonus suffix for weapons (tables 25 and 26)
extern int LineNumber;
// The text of the last generated item.
extern Text ItemText;

// What one draw of an item roll decided.
enum ItemDrawRole : std::uint8_t {
    DrawTableChoice,   // the d100 that chose the table
    DrawTableSubRoll,  // the further draw among the two or three tables that d100 gave
    DrawSuffixA,       // the d20 of the armour suffix
    DrawSuffixB,       // the d20 of the weapon suffix
    DrawLine,          // the d20 of the line in the table chosen
    DrawRedirection,   // the d4 of the table of named weapons that line 20 sends on to
    DrawSentOnLine,    // the d20 of the line in the table the roll was sent on to
};
struct ItemDraw {
    ItemDrawRole role;
    int die;   // the n of RandomBelow(n): a d20 is 20
    int roll;  // 1 to die, as a game master reads the die
};
constexpr int MostItemDraws = 8;

// The last item roll as it went: each draw in the order made, and what came of them.
// Made by the roll itself, for whoever tells how an item came about. All of it but the
// path is known once the dice are rolled, before the line is read, so that a caller that
// keeps only some items can pass one over unread.
struct ItemRollRecord {
    ItemDraw draws[MostItemDraws];
    int drawCount = 0;
    int chosenTable = 0;  // the table first chosen, 23, 25 or 26 also when sent on
    int table = 0;        // the table the line is read from: 24 for armour sent on from 23
    // The table whose line 20 sent the roll on to another table (23, 25 or 26), or 0 when
    // the line comes from the table first chosen. A roll is sent on at most once.
    int sentOnFrom = 0;
    Text fileName;        // the table file read
    std::string path;     // where the platform found that file, once it is read
    int line = 0;
    // The two suffixes as their d20s gave them, whatever the table: " +1", " -1"...
    Text rolledSuffixA;   // the armour suffix
    Text rolledSuffixB;   // the weapon suffix
    Text suffix;          // the bonus suffix added to the text, empty when none
};
extern ItemRollRecord ItemRoll;
// The draw of the last item roll that decided `role`, or null when it made none.
const ItemDraw* ItemDrawOf(ItemDrawRole role);

// The table a d100 roll chooses; makes the further draw where the table needs one.
int ChooseTable(int roll);
// The bonus suffix a d20 roll gives.
Text ChooseModifier(int roll);
// One random item into ItemText.
void RollItem();
// The roll from the chosen table on: suffixes, line, redirection, reading, suffix.
void RollItemFromTable(int tableNumber);
// RollItem in its two steps, for a caller that keeps only some items: every draw of
// the roll, leaving ItemText as it was; then the reading of the line rolled into
// ItemText, with its suffix. Reading draws nothing.
void RollItemWithoutReading();
void ReadRolledItem();
// The bonus suffix the last roll adds to ItemText: ModifierA on a line below 20 of table
// 23, ModifierB on one of table 25 or 26, and nothing on any other line or table.
Text AddedSuffix();
