/*
 * Turns what a roll leaves in program-wide records into JSON Lines text or a line of trace. The
 * record writers share one buffer, Record: each starts it afresh, adds its fields in a fixed order
 * and finishes through EndWith, which returns a reference to the buffer's text. That text must be
 * used or copied before another record is started, and two threads cannot write records at once.
 * The trace functions build strings of their own and leave Record alone.
 */
#include "cli/roll_record.h"

#include "cli/batch.h"

#include "cli/json_line.h"
#include "flow/count_roll.h"
#include "cli/record_table_words.h"
#include "items/item_roll.h"
#include "items/weapon_roll.h"
#include "items/weapon_sheet.h"
#include "tablefile/cp437.h"

namespace {

// Each record is written straight into one line kept from record to record: making,
// dumping and freeing an object of a dozen values took half as long as all the rest of a
// batch run.
JsonLine Record;

std::string DieAndRoll(int die, int roll) {
    // Appended, not "d" + std::to_string(...): that sets off GCC 12's false -Wrestrict at -O3.
    std::string text = "d";
    text += std::to_string(die);
    text += ' ';
    text += std::to_string(roll);
    return text;
}

std::string DieAndRoll(const ItemDraw& draw) { return DieAndRoll(draw.die, draw.roll); }

// " +3" as the trace writes it: "+3".
std::string SuffixWord(const Text& suffix) {
    std::string_view word = TextView(suffix);
    // front() needs at least one character, hence the test for an empty suffix, which stays empty.
    // Only one leading space is dropped.
    if (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    return std::string(word);
}

// Writes an object such as {"die":20,"roll":7} without a key, as an element of an array the caller
// has opened.
void PutDraw(int die, int roll) {
    StartObject(Record);
    PutNumberField(Record, "die", die);
    PutNumberField(Record, "roll", roll);
    EndObject(Record);
}

void PutTextList(const Text* texts, int count) {
    StartArray(Record);
    for (int i = 0; i < count; ++i) PutCp437String(Record, TextView(texts[i]));
    EndArray(Record);
}

// The caller has already put the key, so something must follow it in both cases; null keeps an
// absent number apart from a real 0.
void PutNumberOrNull(bool present, int number) {
    if (present) {
        PutNumber(Record, number);
    } else {
        PutNull(Record);
    }
}

void PutTextOrNull(bool present, const Text& text) {
    if (present) {
        PutCp437String(Record, TextView(text));
    } else {
        PutNull(Record);
    }
}

// The fields every item record has, from "text" on, of `roll`: the batch item's and the
// weapon's own item alike.
void PutItemFields(const ItemRollRecord& roll, const Text& text, const ItemDraw* tableChoice) {
    PutCp437Field(Record, "text", TextView(text));
    PutKey(Record, "d100");
    // Without a table choice the field is null. The pointer is tested a second time because both
    // arguments are evaluated before the call, so the first test alone would not keep a null from
    // being followed.
    PutNumberOrNull(tableChoice != nullptr, tableChoice != nullptr ? tableChoice->roll : 0);
    PutNumberField(Record, "table", roll.table);
    PutNumberField(Record, "chosen_table", roll.chosenTable);
    PutCp437Field(Record, "file", TextView(roll.fileName));
    PutStringField(Record, "path", roll.path);
    PutNumberField(Record, "line", roll.line);
    PutCp437Field(Record, "suffix", TextView(roll.suffix));
    // A sentOnFrom of 0 stands for no table and is written as null.
    PutKey(Record, "sent_on_from");
    PutNumberOrNull(roll.sentOnFrom != 0, roll.sentOnFrom);
}

// Has to be the last step of a record, since it closes the outermost object; the destination's
// fields therefore come after all the others.
const std::string& EndWith(const RollDestination* destination) {
    if (destination != nullptr) {
        PutStringField(Record, "to", destination->to);
        // The string_view makes this a comparison of characters; == on the bare pointers would
        // compare addresses.
        if (std::string_view(destination->to) == "file") {
            PutCp437Field(Record, "file_name", destination->fileName);
        }
    }
    EndRecord(Record);
    return Record.text;
}

}  // namespace

std::string Utf8Of(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    AppendCp437AsUtf8(out, cp437);
    return out;
}

// Must be called before another roll replaces ItemRoll and ItemText. The number is the caller's
// and is written as given.
const std::string& ItemLine(int number, const RollDestination* destination) {
    StartRecord(Record);
    PutStringField(Record, "type", "item");
    PutNumberField(Record, "number", number);
    PutItemFields(ItemRoll, ItemText, ItemDrawOf(DrawTableChoice));
    PutKey(Record, "draws");
    StartArray(Record);
    for (int i = 0; i < ItemRoll.drawCount; ++i) PutDraw(ItemRoll.draws[i].die, ItemRoll.draws[i].roll);
    EndArray(Record);
    // Looked up by ItemRoll.table, not chosenTable, so that the kind and name go with the "table"
    // field above.
    PutTableWords(Record, ItemRoll.table);
    // Under --unique, how many rolls gave an item already given and were made again; the
    // draws above are those of the roll that was kept.
    if (UniqueWanted) PutNumberField(Record, "rolled_again", UniqueRollsAgain);
    return EndWith(destination);
}

// Asks for each draw by its part in the roll, and a null leaves that part out. In the header's
// example the choice is d100 64, chosenTable 26, the suffix rolls 5 and 17, the line d20 20, the
// redirection d4 2, and the line in Table29.dat d20 7; there was no sub-roll.
std::string ItemTrace() {
    const ItemDraw* choice = ItemDrawOf(DrawTableChoice);
    const ItemDraw* subRoll = ItemDrawOf(DrawTableSubRoll);
    const ItemDraw* suffixA = ItemDrawOf(DrawSuffixA);
    const ItemDraw* suffixB = ItemDrawOf(DrawSuffixB);
    const ItemDraw* line = ItemDrawOf(DrawLine);
    const ItemDraw* redirection = ItemDrawOf(DrawRedirection);
    const ItemDraw* sentOnLine = ItemDrawOf(DrawSentOnLine);
    // These three are followed below without a further test, so a record lacking one of them gets
    // this fixed text; the other four are optional.
    if (suffixA == nullptr || suffixB == nullptr || line == nullptr) return "  (draws not recorded)";
    std::string trace = "  ";
    if (choice != nullptr) trace += DieAndRoll(*choice);
    // The comma belongs only between two draws: with no table choice the sub-roll opens the trace.
    if (subRoll != nullptr) trace += (choice != nullptr ? ", " : "") + DieAndRoll(*subRoll);
    // Shows what each of the two suffix dice gave, whereas the JSON record's "suffix" field holds
    // the single ItemRoll.suffix.
    trace += " -> table " + std::to_string(ItemRoll.chosenTable) + "; suffixes d20 " +
             std::to_string(suffixA->roll) + ", " + std::to_string(suffixB->roll) + " -> " +
             SuffixWord(ItemRoll.rolledSuffixA) + ", " + SuffixWord(ItemRoll.rolledSuffixB) + "; " +
             DieAndRoll(*line);
    if (redirection != nullptr) trace += ", " + DieAndRoll(*redirection);
    if (sentOnLine != nullptr) trace += " -> " + Utf8Of(ItemRoll.fileName) + "; " + DieAndRoll(*sentOnLine);
    return trace;
}

// Draws on three records that must come from the same roll: IntelligentWeapon for the values,
// WeaponRoll for the dice and WeaponSheet for the lines. "text" and "draws" occur twice, once in
// the weapon and once in its nested "item" object, so a reader must tell them apart by level.
const std::string& WeaponLine(int number, const RollDestination* destination) {
    StartRecord(Record);
    PutStringField(Record, "type", "weapon");
    PutNumberField(Record, "number", number);
    const IntelligentWeaponRecord& weapon = IntelligentWeapon;
    PutCp437Field(Record, "text", TextView(weapon.text));
    PutNumberField(Record, "bonus", weapon.bonus);
    PutNumberField(Record, "intelligence", weapon.intelligence);
    PutNumberField(Record, "ego", weapon.ego);
    PutNumberField(Record, "personality", weapon.personality);
    PutCp437Field(Record, "alignment", TextView(weapon.alignment));
    // Every value other than CommunicatesBySpeech comes out as "empathy"; a third way of
    // communicating would need its own case here.
    PutStringField(Record, "communication", weapon.communication == CommunicatesBySpeech ? "speech" : "empathy");
    PutBoolField(Record, "telepathy", weapon.telepathy);
    PutBoolField(Record, "reads_languages", weapon.readsLanguages);
    PutBoolField(Record, "reads_magic", weapon.readsMagic);
    PutKey(Record, "languages");
    PutTextList(weapon.languages, weapon.languageCount);
    PutKey(Record, "abilities");
    PutTextList(weapon.abilities, weapon.abilityCount);
    PutKey(Record, "power");
    PutTextOrNull(weapon.hasExtraordinaryPower, weapon.extraordinaryPower);
    PutKey(Record, "purpose");
    // The purpose and its power hang on the same flag, so they are both written or both null.
    PutTextOrNull(weapon.hasSpecialPurpose, weapon.specialPurpose);
    PutKey(Record, "purpose_power");
    PutTextOrNull(weapon.hasSpecialPurpose, weapon.purposePower);

    // The weapon's own item roll: the d2 for table 25 or 26, then the roll from the table on.
    PutKey(Record, "item");
    StartObject(Record);
    // The null makes "d100" null, as this item's table came from the separate draw in tableChoice.
    PutItemFields(WeaponRoll.item, weapon.text, nullptr);
    PutKey(Record, "draws");
    StartArray(Record);
    // This draw is held outside item.draws, so it is written first by hand: a drawCount of 3 gives
    // four elements.
    PutDraw(WeaponRoll.tableChoice.die, WeaponRoll.tableChoice.roll);
    for (int i = 0; i < WeaponRoll.item.drawCount; ++i) {
        PutDraw(WeaponRoll.item.draws[i].die, WeaponRoll.item.draws[i].roll);
    }
    EndArray(Record);
    PutTableWords(Record, WeaponRoll.item.table);
    EndObject(Record);

    PutKey(Record, "sheet");
    StartArray(Record);
    for (int i = 0; i < WeaponSheet.lineCount; ++i) {
        PutCp437String(Record, TextView(SheetLineText(WeaponSheet.lines[i])));
    }
    EndArray(Record);
    PutKey(Record, "draws");
    StartArray(Record);
    for (const WeaponDraw& draw : WeaponRoll.draws) PutDraw(draw.die, draw.roll);
    EndArray(Record);
    return EndWith(destination);
}

// Draws of 40 on a d100 and 7 on a d20 read "  draws: d100 40, d20 7".
std::string WeaponTrace() {
    std::string trace = "  draws:";
    bool first = true;
    for (const WeaponDraw& draw : WeaponRoll.draws) {
        trace += first ? " " : ", ";
        trace += DieAndRoll(draw.die, draw.roll);
        first = false;
    }
    return trace;
}

// The count is written as the caller gives it, not worked out from the draws, so it must belong to
// the roll now in CountRoll.
const std::string& ItemCountLine(int count, const RollDestination* destination) {
    StartRecord(Record);
    PutStringField(Record, "type", "count");
    PutNumberField(Record, "level", CountRoll.level);
    PutNumberField(Record, "count", count);
    PutKey(Record, "d100s");
    StartArray(Record);
    for (int i = 0; i < CountRoll.drawCount; ++i) PutNumber(Record, CountRoll.draws[i].roll);
    EndArray(Record);
    return EndWith(destination);
}

// A 35 that succeeded against 60 and an 80 that failed against 50 read "  d100 35 <= 60, 80 > 50".
// The sign comes from the stored outcome, not from comparing the numbers again. With no draws the
// text is just "  d100".
std::string ItemCountTrace() {
    std::string trace = "  d100";
    for (int i = 0; i < CountRoll.drawCount; ++i) {
        const CountDraw& draw = CountRoll.draws[i];
        trace += (i == 0 ? " " : ", ") + std::to_string(draw.roll) + (draw.succeeded ? " <= " : " > ") +
                 std::to_string(draw.chance);
    }
    return trace;
}

const std::string& SessionLine(std::string_view program, unsigned long seed, bool seedGiven,
                               std::string_view date, bool fullScreen) {
    StartRecord(Record);
    PutStringField(Record, "type", "session");
    PutStringField(Record, "program", program);
    // A 32-bit seed fits a long long whole, up to 4294967295, so it is never written as a negative
    // number.
    PutNumberField(Record, "seed", static_cast<long long>(seed));
    PutBoolField(Record, "seed_given", seedGiven);
    PutStringField(Record, "date", date);
    PutStringField(Record, "mode", fullScreen ? "full screen" : "batch");
    return EndWith(nullptr);
}
