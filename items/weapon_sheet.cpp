#include "items/weapon_sheet.h"

#include "items/weapon_roll.h"

SheetLine SheetLines[MaxSheetLines];
int SheetLineCount = 0;

namespace {

void AddLine(const char* label, const Text& value) {
    if (SheetLineCount == MaxSheetLines) return;
    SheetLines[SheetLineCount].label = MakeText(label);
    SheetLines[SheetLineCount].value = value;
    ++SheetLineCount;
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
    SheetLineCount = 0;

    Text label = MakeText("Weapon # ");
    AppendNumber(label, weaponNumber);
    AppendText(label, ": ");
    AddLine("", WeaponText);
    SheetLines[0].label = label;

    Text mind;
    AppendNumber(mind, Intelligence);
    AppendText(mind, ", Ego ");
    AppendNumber(mind, Ego);
    AppendText(mind, ", Personality ");
    AppendNumber(mind, Intelligence + Ego);
    AppendText(mind, "; ");
    AppendText(mind, TextView(Alignment));
    AddLine("Intelligence ", mind);

    Text voice;
    if (Communication == CommunicatesByEmpathy) {
        AppendText(voice, "empathy, sending urges and feelings");
    } else {
        AppendText(voice, Telepathy ? "speech and telepathy" : "speech");
        if (ReadsLanguages) AppendText(voice, ReadsMagic ? "; reads languages and magic writing" : "; reads languages");
    }
    AddLine("Communicates by ", voice);

    if (Communication == CommunicatesBySpeech) {
        Text spoken[3];
        spoken[0] = MakeText("Common");
        for (int i = 0; i < LanguageCount; ++i) spoken[i + 1] = Languages[i];
        Text languages;
        AppendList(languages, spoken, LanguageCount + 1);
        AddLine("Languages: ", languages);
    }

    Text abilities;
    for (int i = 0; i < AbilityCount; ++i) {
        if (i > 0) AppendText(abilities, "; ");
        AppendText(abilities, TextView(Abilities[i]));
    }
    AddLine(AbilityCount == 1 ? "Ability: " : "Abilities: ", abilities);

    if (HasExtraordinaryPower) AddLine("Power: ", ExtraordinaryPower);
    if (HasSpecialPurpose) {
        AddLine("Purpose: ", SpecialPurpose);
        AddLine("Purpose power: ", PurposePower);
    }
}

Text SheetLineText(const SheetLine& line) {
    Text text = line.label;
    AppendText(text, TextView(line.value));
    return text;
}
