// The rolls that make an intelligent weapon: the weapon itself, its mind, its voice, its
// powers and its purpose, all from the one random source.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "items/item_roll.h"

enum WeaponCommunication { CommunicatesByEmpathy, CommunicatesBySpeech };

// The values of one intelligent weapon, all of them worked out by its roll, so that the
// sheet, the records and every other teller of it only read them.
struct IntelligentWeaponRecord {
    Text text;               // the weapon with its bonus, as the item roll gives it
    int bonus = 0;           // the bonus its text states, 0 where it states none
    int intelligence = 12;   // 12 to 17
    int ego = 0;
    int personality = 0;     // Intelligence + Ego
    WeaponCommunication communication = CommunicatesByEmpathy;
    bool readsLanguages = false;
    bool readsMagic = false;
    bool telepathy = false;
    int languagesBeyondCommon = 0;  // 0 to 2 by the d6; each adds one to Ego
    // Every language it speaks, Common first; none for a weapon that does not speak.
    int languageCount = 0;
    Text languages[3];
    Text alignment;
    int abilityCount = 0;    // 1 to 3
    Text abilities[3];
    bool hasExtraordinaryPower = false;
    Text extraordinaryPower;
    bool hasSpecialPurpose = false;
    Text specialPurpose;
    Text purposePower;
};
// The weapon last rolled.
extern IntelligentWeaponRecord IntelligentWeapon;

// The table files of the weapon's mind, named in the style of the item tables.
extern const char* const AlignmentTableFile;
extern const char* const LanguageTableFile;
extern const char* const AbilityTableFile;
extern const char* const ExtraordinaryPowerTableFile;
extern const char* const PurposeTableFile;
extern const char* const PurposePowerTableFile;

// What one draw of a weapon roll decided.
enum WeaponDrawRole : std::uint8_t {
    WeaponDrawTable,          // the d2 between tables 25 and 26
    WeaponDrawItem,           // one of the weapon's own item roll (its record names it)
    WeaponDrawIntelligence,   // the d6 of Intelligence
    WeaponDrawLanguageCount,  // the d6 of how many languages it speaks
    WeaponDrawLanguage,       // a d20 line of languages, rolled again for one taken
    WeaponDrawAlignment,
    WeaponDrawAbility,        // a d20 line of abilities, rolled again for one taken
    WeaponDrawPower,          // the d20 line of its extraordinary power
    WeaponDrawPurposeChance,  // the d10 that gives a special purpose on a 10
    WeaponDrawPurpose,
    WeaponDrawPurposePower,
};
struct WeaponDraw {
    WeaponDrawRole role;
    int die;
    int roll;  // 1 to die
};

// The last weapon roll as it went, made by the roll itself: the d2 that chose table 25 or
// 26, the weapon's own item roll from there on, and every draw of the weapon (those of
// its item roll among them) in the order made.
struct WeaponRollRecord {
    WeaponDraw tableChoice;
    ItemRollRecord item;
    std::vector<WeaponDraw> draws;
};
extern WeaponRollRecord WeaponRoll;

// Rolls one intelligent weapon into IntelligentWeapon, its draws into WeaponRoll.
void RollIntelligentWeapon();
// The bonus a weapon's text states: the number of its first " +N" or " -N".
int BonusInText(const Text& text);
