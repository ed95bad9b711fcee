// The rolls that make an intelligent weapon: the weapon itself, its mind, its voice, its
// powers and its purpose, all from the one random source.
#pragma once

#include "core/text.h"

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

// Rolls one intelligent weapon into the values above.
void RollIntelligentWeapon();
// The bonus a weapon's text states: the number of its first " +N" or " -N".
int BonusInText(const Text& text);
