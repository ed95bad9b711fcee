#include "items/weapon_roll.h"

#include "items/item_roll.h"
#include "items/item_tables.h"
#include "core/random_source.h"

IntelligentWeaponRecord IntelligentWeapon;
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
    IntelligentWeaponRecord& weapon = IntelligentWeapon;
    WeaponRoll.draws.clear();
    int table = Below(WeaponDrawTable, 2) + 25;
    WeaponRoll.tableChoice = WeaponRoll.draws.back();
    RollItemFromTable(table);
    WeaponRoll.item = ItemRoll;
    for (int i = 0; i < ItemRoll.drawCount; ++i) {
        WeaponRoll.draws.push_back({WeaponDrawItem, ItemRoll.draws[i].die, ItemRoll.draws[i].roll});
    }
    weapon.text = ItemText;

    weapon.intelligence = Below(WeaponDrawIntelligence, 6) + 1 + 11;
    int intelligence = weapon.intelligence;

    weapon.communication = intelligence >= 14 ? CommunicatesBySpeech : CommunicatesByEmpathy;
    weapon.readsLanguages = intelligence >= 16;
    weapon.telepathy = intelligence == 17;
    weapon.readsMagic = intelligence == 17;

    // A weapon that speaks speaks Common, and perhaps more.
    weapon.languagesBeyondCommon = 0;
    weapon.languageCount = 0;
    if (weapon.communication == CommunicatesBySpeech) {
        int d6 = Below(WeaponDrawLanguageCount, 6) + 1;
        weapon.languagesBeyondCommon = d6 <= 3 ? 0 : d6 <= 5 ? 1 : 2;
        weapon.languages[0] = MakeText("Common");
        RollDistinctLines(LanguageTableFile, WeaponDrawLanguage, weapon.languagesBeyondCommon,
                          &weapon.languages[1]);
        weapon.languageCount = 1 + weapon.languagesBeyondCommon;
    }

    weapon.alignment = ReadItemLine(AlignmentTableFile, D20(WeaponDrawAlignment));

    weapon.abilityCount = intelligence == 12 ? 1 : intelligence <= 14 ? 2 : 3;
    RollDistinctLines(AbilityTableFile, WeaponDrawAbility, weapon.abilityCount, weapon.abilities);

    weapon.hasExtraordinaryPower = intelligence >= 16;
    if (weapon.hasExtraordinaryPower) {
        weapon.extraordinaryPower = ReadItemLine(ExtraordinaryPowerTableFile, D20(WeaponDrawPower));
    }

    weapon.hasSpecialPurpose = intelligence == 17 || Below(WeaponDrawPurposeChance, 10) + 1 == 10;
    if (weapon.hasSpecialPurpose) {
        weapon.specialPurpose = ReadItemLine(PurposeTableFile, D20(WeaponDrawPurpose));
        weapon.purposePower = ReadItemLine(PurposePowerTableFile, D20(WeaponDrawPurposePower));
    }

    weapon.bonus = BonusInText(weapon.text);
    weapon.ego = weapon.abilityCount + (weapon.hasExtraordinaryPower ? 2 : 0) +
                 (weapon.hasSpecialPurpose ? 4 : 0) + weapon.languagesBeyondCommon + (weapon.telepathy ? 2 : 0) +
                 (weapon.readsMagic ? 1 : 0) + (weapon.bonus > 0 ? weapon.bonus : 0);
    weapon.personality = intelligence + weapon.ego;
}
