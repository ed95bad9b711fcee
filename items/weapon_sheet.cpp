/*
 * Turns the weapon last rolled into labelled lines of text, held in one global sheet that each
 * build overwrites. The build draws nothing itself, so the roll has to come first. Lines are added
 * one by one in reading order, and a part the weapon lacks leaves no line.
 */
#include "items/weapon_sheet.h"

#include "items/weapon_roll.h"

WeaponSheetRecord WeaponSheet;

namespace {

void AddLine(const char* label, const Text& value) {
    // A line past the limit is dropped without a word. The fullest weapon fills the eight exactly:
    // weapon, mind, voice, languages, abilities, power, purpose and purpose power.
    if (WeaponSheet.lineCount == MaxSheetLines) return;
    WeaponSheet.lines[WeaponSheet.lineCount].label = MakeText(label);
    WeaponSheet.lines[WeaponSheet.lineCount].value = value;
    ++WeaponSheet.lineCount;
}

// "a", "a and b", "a, b and c".
void AppendList(Text& target, const Text* items, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) AppendText(target, i == count - 1 ? " and " : ", ");
        AppendText(target, TextView(items[i]));
    }
}

}  // namespace

void BuildWeaponSheet(int weaponNumber) {
    const IntelligentWeaponRecord& weapon = IntelligentWeapon;
    WeaponSheet.lineCount = 0;

    Text label = MakeText("Weapon # ");
    AppendNumber(label, weaponNumber);
    AppendText(label, ": ");
    AddLine("", weapon.text);
    WeaponSheet.lines[0].label = label;

    Text mind;
    AppendNumber(mind, weapon.intelligence);
    AppendText(mind, ", Ego ");
    AppendNumber(mind, weapon.ego);
    AppendText(mind, ", Personality ");
    AppendNumber(mind, weapon.personality);
    AppendText(mind, "; ");
    AppendText(mind, TextView(weapon.alignment));
    AddLine("Intelligence ", mind);

    Text voice;
    if (weapon.communication == CommunicatesByEmpathy) {
        AppendText(voice, "empathy, sending urges and feelings");
    } else {
        AppendText(voice, weapon.telepathy ? "speech and telepathy" : "speech");
        // Magic is told only inside reading languages: the roll gives languages from Intelligence
        // 16 and magic at 17, so nothing is missed.
        if (weapon.readsLanguages) {
            AppendText(voice, weapon.readsMagic ? "; reads languages and magic writing" : "; reads languages");
        }
    }
    AddLine("Communicates by ", voice);

    if (weapon.languageCount > 0) {
        Text languages;
        AppendList(languages, weapon.languages, weapon.languageCount);
        AddLine("Languages: ", languages);
    }

    Text abilities;
    for (int i = 0; i < weapon.abilityCount; ++i) {
        if (i > 0) AppendText(abilities, "; ");
        AppendText(abilities, TextView(weapon.abilities[i]));
    }
    AddLine(weapon.abilityCount == 1 ? "Ability: " : "Abilities: ", abilities);

    // The flag decides, not the text: the roll leaves an earlier weapon's power in the record when
    // this one has none.
    if (weapon.hasExtraordinaryPower) AddLine("Power: ", weapon.extraordinaryPower);
    if (weapon.hasSpecialPurpose) {
        AddLine("Purpose: ", weapon.specialPurpose);
        AddLine("Purpose power: ", weapon.purposePower);
    }
}

Text SheetLineText(const SheetLine& line) {
    Text text = line.label;
    AppendText(text, TextView(line.value));
    return text;
}
