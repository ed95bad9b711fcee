#include "items/weapon_roll.h"

#include "items/item_roll.h"
#include "items/item_tables.h"
#include "core/random_source.h"

Text WeaponText;
int WeaponBonus = 0;
int Intelligence = 12;
int Ego = 0;
WeaponCommunication Communication = CommunicatesByEmpathy;
bool ReadsLanguages = false;
bool ReadsMagic = false;
bool Telepathy = false;
int LanguageCount = 0;
Text Languages[2];
Text Alignment;
int AbilityCount = 0;
Text Abilities[3];
bool HasExtraordinaryPower = false;
Text ExtraordinaryPower;
bool HasSpecialPurpose = false;
Text SpecialPurpose;
Text PurposePower;
WeaponRollRecord WeaponRoll;

const char* const AlignmentTableFile = "Table32.dat";
const char* const LanguageTableFile = "Table33.dat";
const char* const AbilityTableFile = "Table34.dat";
const char* const ExtraordinaryPowerTableFile = "Table35.dat";
const char* const PurposeTableFile = "Table36.dat";
const char* const PurposePowerTableFile = "Table37.dat";

namespace {

// RandomBelow(n), kept in the weapon's record under what it decides.
int Below(WeaponDrawRole role, int n) {
    int result = RandomBelow(n);
    WeaponRoll.draws.push_back({role, n, result + 1});
    return result;
}

int D20(WeaponDrawRole role) { return Below(role, 20) + 1; }

// d20 lines of a table, `count` of them, none twice: a line already taken is rolled again.
void RollDistinctLines(const char* table, WeaponDrawRole role, int count, Text* lines) {
    int taken[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        int line = 0;
        bool repeat = true;
        while (repeat) {
            line = D20(role);
            repeat = false;
            for (int j = 0; j < i; ++j) repeat = repeat || taken[j] == line;
        }
        taken[i] = line;
        lines[i] = ReadItemLine(table, line);
    }
}

}  // namespace

int BonusInText(const Text& text) {
    for (int i = 0; i + 2 < text.length; ++i) {
        char sign = text.chars[i + 1];
        if (text.chars[i] != ' ' || (sign != '+' && sign != '-')) continue;
        int at = i + 2, number = 0;
        if (text.chars[at] < '0' || text.chars[at] > '9') continue;
        while (at < text.length && text.chars[at] >= '0' && text.chars[at] <= '9' && number < 100) {
            number = number * 10 + (text.chars[at++] - '0');
        }
        return sign == '+' ? number : -number;
    }
    return 0;
}

// The draws, in this order and no other; the tests hold them to it.
//   1. the weapon: table 25 or 26, then the item roll from its suffixes on
//   2. Intelligence: d6 + 11
//   3. how it communicates, by Intelligence (no draw)
//   4. languages, only when it speaks: a d6 for how many, then a d20 line for each
//   5. alignment: a d20 line
//   6. abilities, by Intelligence: a d20 line for each
//   7. extraordinary power, at Intelligence 16 and 17: a d20 line
//   8. special purpose: a d10 below Intelligence 17 (10 gives one; 17 always has one),
//      then a d20 line of purposes and a d20 line of purpose powers
//   9. Ego and the bonus (no draw)
void RollIntelligentWeapon() {
    WeaponRoll.draws.clear();
    int table = Below(WeaponDrawTable, 2) + 25;
    WeaponRoll.tableChoice = WeaponRoll.draws.back();
    RollItemFromTable(table);
    WeaponRoll.item = ItemRoll;
    for (int i = 0; i < ItemRoll.drawCount; ++i) {
        WeaponRoll.draws.push_back({WeaponDrawItem, ItemRoll.draws[i].die, ItemRoll.draws[i].roll});
    }
    WeaponText = ItemText;

    Intelligence = Below(WeaponDrawIntelligence, 6) + 1 + 11;

    Communication = Intelligence >= 14 ? CommunicatesBySpeech : CommunicatesByEmpathy;
    ReadsLanguages = Intelligence >= 16;
    Telepathy = Intelligence == 17;
    ReadsMagic = Intelligence == 17;

    LanguageCount = 0;
    if (Communication == CommunicatesBySpeech) {
        int d6 = Below(WeaponDrawLanguageCount, 6) + 1;
        LanguageCount = d6 <= 3 ? 0 : d6 <= 5 ? 1 : 2;
        RollDistinctLines(LanguageTableFile, WeaponDrawLanguage, LanguageCount, Languages);
    }

    Alignment = ReadItemLine(AlignmentTableFile, D20(WeaponDrawAlignment));

    AbilityCount = Intelligence == 12 ? 1 : Intelligence <= 14 ? 2 : 3;
    RollDistinctLines(AbilityTableFile, WeaponDrawAbility, AbilityCount, Abilities);

    HasExtraordinaryPower = Intelligence >= 16;
    if (HasExtraordinaryPower) ExtraordinaryPower = ReadItemLine(ExtraordinaryPowerTableFile, D20(WeaponDrawPower));

    HasSpecialPurpose = Intelligence == 17 || Below(WeaponDrawPurposeChance, 10) + 1 == 10;
    if (HasSpecialPurpose) {
        SpecialPurpose = ReadItemLine(PurposeTableFile, D20(WeaponDrawPurpose));
        PurposePower = ReadItemLine(PurposePowerTableFile, D20(WeaponDrawPurposePower));
    }

    WeaponBonus = BonusInText(WeaponText);
    Ego = AbilityCount + (HasExtraordinaryPower ? 2 : 0) + (HasSpecialPurpose ? 4 : 0) +
          LanguageCount + (Telepathy ? 2 : 0) + (ReadsMagic ? 1 : 0) +
          (WeaponBonus > 0 ? WeaponBonus : 0);
}
