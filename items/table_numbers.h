// The numbers of the program's tables and the kind of each: the one place that says which
// numbers are tables, so that the roll, the command line, the catalogue and the table tool
// cannot disagree.
#pragma once

#include <vector>

// The item tables, which the table choice leads to: table1.dat to table26.dat, then
// Table28.dat to Table31.dat, the special items. There never was a table 27.
constexpr int FirstItemTable = 1;
constexpr int LastLowerCaseTable = 26;  // the files named in lower case, table1.dat ...
constexpr int FirstSpecialItemTable = 28;
constexpr int LastItemTable = 31;
// The intelligent weapon's own tables, Table32.dat to Table37.dat.
constexpr int FirstWeaponSheetTable = 32;
constexpr int LastTable = 37;
// Enough places for an array looked up by table number.
constexpr int TableSlots = LastTable + 1;

// Armour: line 20 of table 23 sends the roll on to table 24, which nothing else reaches.
constexpr int ArmourTable = 23;
constexpr int ArmourSentOnTable = 24;

constexpr bool IsItemTable(int table) {
    return (table >= FirstItemTable && table <= LastLowerCaseTable) ||
           (table >= FirstSpecialItemTable && table <= LastItemTable);
}
constexpr bool IsWeaponSheetTable(int table) { return table >= FirstWeaponSheetTable && table <= LastTable; }
// Every number the program opens a file for.
constexpr bool IsTableNumber(int table) { return IsItemTable(table) || IsWeaponSheetTable(table); }
// The armour and weapon tables (23, 25 and 26): lines 1 to 19 take a bonus by a d20, line
// 20 sends the roll on (armour to table 24, a weapon to the special items).
constexpr bool SendsOnWithBonus(int table) { return table == ArmourTable || table == 25 || table == 26; }

// The item tables in order: 1 to 26 and 28 to 31.
inline std::vector<int> ItemTableNumbers() {
    std::vector<int> tables;
    for (int table = FirstItemTable; table <= LastItemTable; ++table) {
        if (IsItemTable(table)) tables.push_back(table);
    }
    return tables;
}

// The thirty item tables and the six of the intelligent weapon, in order.
inline std::vector<int> AllTableNumbers() {
    std::vector<int> tables;
    for (int table = FirstItemTable; table <= LastTable; ++table) {
        if (IsTableNumber(table)) tables.push_back(table);
    }
    return tables;
}
