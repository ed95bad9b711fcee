#include "items/item_roll.h"

#include "items/item_tables.h"
#include "items/table_names.h"
#include "core/random_source.h"

int TableRoll = 0;
int TableNumber = 0;
Text TableFileName;
Text ModifierA;
Text ModifierB;
int LineNumber = 0;
int SentOnFrom = 0;
Text ItemText;

namespace {

int RollD100() { return RandomBelow(100) + 1; }
int RollD20() { return RandomBelow(20) + 1; }

// The tables whose lines get a bonus suffix, and whose line 20 sends the roll on.
bool IsArmourTable() { return SentOnFrom == 0 && TableNumber == 23; }
bool IsWeaponTable() { return SentOnFrom == 0 && (TableNumber == 25 || TableNumber == 26); }

}  // namespace

int ChooseTable(int roll) {
    if (roll <= 20) return RandomBelow(3) + 1;
    if (roll <= 35) return RandomBelow(2) + 4;
    if (roll <= 40) return RandomBelow(2) + 6;
    if (roll == 41) return 8;
    if (roll == 42) return 9;
    if (roll <= 45) return 10;
    if (roll == 46) return 11;
    if (roll <= 48) return RandomBelow(2) + 12;
    if (roll <= 50) return 14;
    if (roll <= 52) return 15;
    if (roll == 53) return 16;
    if (roll <= 55) return 17;
    if (roll == 56) return 18;
    if (roll == 57) return 19;
    if (roll == 58) return 20;
    if (roll <= 60) return RandomBelow(2) + 21;
    if (roll <= 75) return 23;
    return RandomBelow(2) + 25;
}

Text ChooseModifier(int roll) {
    if (roll <= 2) return MakeText(" -1");
    if (roll <= 10) return MakeText(" +1");
    if (roll <= 14) return MakeText(" +2");
    if (roll <= 17) return MakeText(" +3");
    if (roll <= 19) return MakeText(" +4");
    return MakeText(" +5");
}

void RollItem() {
    TableRoll = RollD100();
    TableNumber = ChooseTable(TableRoll);
    RollItemFromTable(TableNumber);
}

void RollItemFromTable(int tableNumber) {
    TableNumber = tableNumber;
    SentOnFrom = 0;
    TableFileName = TableFileNameOf(TableNumber);

    // Both suffixes are rolled whatever the table, so that every item uses the same
    // draws up to its line number.
    ModifierA = ChooseModifier(RollD20());
    ModifierB = ChooseModifier(RollD20());
    LineNumber = RollD20();

    // Line 20 of the armour and weapon tables sends the roll on to a table of named pieces
    // whose lines carry their own bonus, so no suffix is added. SentOnFrom marks the item
    // as sent on, so that the test for the weapon tables cannot send it on a second time.
    // TableNumber stays 23 for the pieces of armour, as it always has.
    if (LineNumber == 20 && IsArmourTable()) {
        TableFileName = TableFileNameOf(24);
        SentOnFrom = 23;
        LineNumber = RollD20();
        ModifierA = Text{};
    }
    if (LineNumber == 20 && IsWeaponTable()) {
        SentOnFrom = TableNumber;
        TableNumber = RandomBelow(4) + 28;
        TableFileName = TableFileNameOf(TableNumber);
        LineNumber = RollD20();
        ModifierB = Text{};
    }

    ItemText = ReadItemLine(TextView(TableFileName), LineNumber);

    AppendText(ItemText, TextView(AddedSuffix()));
}

Text AddedSuffix() {
    if (LineNumber < 20 && IsArmourTable()) return ModifierA;
    if (LineNumber < 20 && IsWeaponTable()) return ModifierB;
    return Text{};
}
