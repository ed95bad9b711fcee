// The random item roll: a table, a line and a bonus by dice, one line of text as a result.
#pragma once

#include "core/text.h"

// The d100 that chose the table, 0 when the table was chosen otherwise (a weapon's).
extern int TableRoll;
extern int TableNumber;
extern Text TableFileName;
extern Text ModifierA;      // bonus suffix for armour (table 23)
extern Text ModifierB;      // bonus suffix for weapons (tables 25 and 26)
extern int LineNumber;
// The table whose line 20 sent the roll on to another table (23, 25 or 26), or 0 when
// the line came from the table first chosen. A roll is sent on at most once.
extern int SentOnFrom;
// The text of the last generated item.
extern Text ItemText;

// The table a d100 roll chooses; makes the further draw where the table needs one.
int ChooseTable(int roll);
// The bonus suffix a d20 roll gives.
Text ChooseModifier(int roll);
// One random item into ItemText.
void RollItem();
// The roll from the chosen table on: suffixes, line, redirection, reading, suffix.
void RollItemFromTable(int tableNumber);
// The bonus suffix the last roll added to ItemText: ModifierA on a line below 20 of table
// 23, ModifierB on one of table 25 or 26, and nothing on any other line or table.
Text AddedSuffix();
