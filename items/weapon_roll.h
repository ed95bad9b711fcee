// The rolls that make an intelligent weapon: the weapon itself, its mind, its voice, its
// powers and its purpose, all from the one random source.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "items/item_roll.h"

enum WeaponCommunication { CommunicatesByEmpathy, CommunicatesBySpeech };

extern Text WeaponText;       // the weapon with its bonus, as the item roll gives it
extern int WeaponBonus;       // the bonus its text states, 0 where it states none
extern int Intelligence;      // 12 to 17
extern int Ego;
extern WeaponCommunication Communication;
extern bool ReadsLanguages;
extern bool ReadsMagic;
extern bool Telepathy;
extern int LanguageCount;     // languages beyond Common, 0 to 2
extern Text Languages[2];
extern Text Alignment;
extern int AbilityCount;      // 1 to 3
extern Text Abilities[3];
extern bool HasExtraordinaryPower;
extern Text ExtraordinaryPower;
extern bool HasSpecialPurpose;
extern Text SpecialPurpose;
extern Text PurposePower;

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

// Rolls one intelligent weapon into the values above.
void RollIntelligentWeapon();
// The bonus a weapon's text states: the number of its first " +N" or " -N".
int BonusInText(const Text& text);
