#include "items/item_roll.h"

#include "items/item_tables.h"
#include "items/table_names.h"
#include "core/random_source.h"

int TableNumber = 0;
Text TableFileName;
Text ModifierA;
Text ModifierB;
int LineNumber = 0;
Text ItemText;
ItemRollRecord ItemRoll;

namespace {

// A draw of RandomBelow(die), counted from 1 and kept in the record under its role.
int Draw(ItemDrawRole role, int die) {
    int roll = RandomBelow(die) + 1;
    if (ItemRoll.drawCount < MostItemDraws) ItemRoll.draws[ItemRoll.drawCount++] = {role, die, roll};
    return roll;
}

// The tables whose lines get a bonus suffix, and whose line 20 sends the roll on.
bool IsArmourTable() { return ItemRoll.sentOnFrom == 0 && TableNumber == 23; }
bool IsWeaponTable() { return ItemRoll.sentOnFrom == 0 && (TableNumber == 25 || TableNumber == 26); }

}  // namespace

int ChooseTable(int roll) {
    if (roll <= 20) return Draw(DrawTableSubRoll, 3);
    if (roll <= 35) return Draw(DrawTableSubRoll, 2) + 3;
    if (roll <= 40) return Draw(DrawTableSubRoll, 2) + 5;
    if (roll == 41) return 8;
    if (roll == 42) return 9;
    if (roll <= 45) return 10;
    if (roll == 46) return 11;
    if (roll <= 48) return Draw(DrawTableSubRoll, 2) + 11;
    if (roll <= 50) return 14;
    if (roll <= 52) return 15;
    if (roll == 53) return 16;
    if (roll <= 55) return 17;
    if (roll == 56) return 18;
    if (roll == 57) return 19;
    if (roll == 58) return 20;
    if (roll <= 60) return Draw(DrawTableSubRoll, 2) + 20;
    if (roll <= 75) return 23;
    return Draw(DrawTableSubRoll, 2) + 24;
}

Text ChooseModifier(int roll) {
    if (roll <= 2) return MakeText(" -1");
    if (roll <= 10) return MakeText(" +1");
    if (roll <= 14) return MakeText(" +2");
    if (roll <= 17) return MakeText(" +3");
    if (roll <= 19) return MakeText(" +4");
    return MakeText(" +5");
}

namespace {

// The roll from the chosen table on up to the line it reads, its draws added to those of
// the record so far.
void RollFromTableWithoutReading(int tableNumber) {
    TableNumber = tableNumber;
    TableFileName = TableFileNameOf(TableNumber);
    ItemRoll.chosenTable = tableNumber;
    ItemRoll.table = tableNumber;
    ItemRoll.sentOnFrom = 0;
    ItemRoll.path.clear();

    // Both suffixes are rolled whatever the table, so that every item uses the same
    // draws up to its line number.
    ModifierA = ChooseModifier(Draw(DrawSuffixA, 20));
    ModifierB = ChooseModifier(Draw(DrawSuffixB, 20));
    ItemRoll.rolledSuffixA = ModifierA;
    ItemRoll.rolledSuffixB = ModifierB;
    LineNumber = Draw(DrawLine, 20);

    // Line 20 of the armour and weapon tables sends the roll on to a table of named pieces
    // whose lines carry their own bonus, so no suffix is added. sentOnFrom marks the item
    // as sent on, so that the test for the weapon tables cannot send it on a second time.
    // TableNumber stays 23 for the pieces of armour, as it always has.
    if (LineNumber == 20 && IsArmourTable()) {
        TableFileName = TableFileNameOf(24);
        ItemRoll.sentOnFrom = 23;
        ItemRoll.table = 24;
        LineNumber = Draw(DrawSentOnLine, 20);
        ModifierA = Text{};
    }
    if (LineNumber == 20 && IsWeaponTable()) {
        ItemRoll.sentOnFrom = TableNumber;
        TableNumber = Draw(DrawRedirection, 4) + 27;
        ItemRoll.table = TableNumber;
        TableFileName = TableFileNameOf(TableNumber);
        LineNumber = Draw(DrawSentOnLine, 20);
        ModifierB = Text{};
    }
    ItemRoll.fileName = TableFileName;
    ItemRoll.line = LineNumber;
    ItemRoll.suffix = AddedSuffix();
}

}  // namespace

void RollItem() {
    RollItemWithoutReading();
    ReadRolledItem();
}

void RollItemWithoutReading() {
    ItemRoll.drawCount = 0;
    RollFromTableWithoutReading(ChooseTable(Draw(DrawTableChoice, 100)));
}

void RollItemFromTable(int tableNumber) {
    ItemRoll.drawCount = 0;
    RollFromTableWithoutReading(tableNumber);
    ReadRolledItem();
}

void ReadRolledItem() {
    ItemText = ReadItemLine(TextView(TableFileName), LineNumber, &ItemRoll.path);
    AppendText(ItemText, TextView(ItemRoll.suffix));
}

const ItemDraw* ItemDrawOf(ItemDrawRole role) {
    for (int i = 0; i < ItemRoll.drawCount; ++i) {
        if (ItemRoll.draws[i].role == role) return &ItemRoll.draws[i];
    }
    return nullptr;
}

Text AddedSuffix() {
    if (LineNumber < 20 && IsArmourTable()) return ModifierA;
    if (LineNumber < 20 && IsWeaponTable()) return ModifierB;
    return Text{};
}
