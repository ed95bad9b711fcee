#include "flow/roll_record.h"

#include <charconv>
#include <cstdint>

#include "flow/level_roll.h"
#include "items/item_roll.h"
#include "items/table_names.h"
#include "items/weapon_roll.h"
#include "items/weapon_sheet.h"
#include "platform/cp437.h"
#include "platform/table_search.h"
#include "core/random_source.h"

using json = RollJson;

namespace {

int DrawCountSince(int firstDraw) {
    int end = RecordedDrawCount < MostRecordedDraws ? RecordedDrawCount : MostRecordedDraws;
    return end > firstDraw ? end - firstDraw : 0;
}

// The die a draw is, as a game master says it: RandomBelow(20) is a d20 and its result
// 0 is a roll of 1.
int DieOf(int draw) { return RecordedDraws[draw].range; }
int RollOf(int draw) { return RecordedDraws[draw].result + 1; }

std::string DieAndRoll(int draw) {
    // Appended, not "d" + std::to_string(...): that sets off GCC 12's false -Wrestrict at -O3.
    std::string text = "d";
    text += std::to_string(DieOf(draw));
    text += ' ';
    text += std::to_string(RollOf(draw));
    return text;
}

// Built field by field rather than from initialiser lists, which copy every value once more.
json DrawsFrom(int firstDraw, int count) {
    json draws = json::array();
    draws.get_ref<json::array_t&>().reserve(static_cast<std::size_t>(count));
    for (int i = firstDraw; i < firstDraw + count; ++i) {
        json draw = json::object();
        draw["die"] = DieOf(i);
        draw["roll"] = RollOf(i);
        draws.push_back(std::move(draw));
    }
    return draws;
}

// The draws an item takes from its chosen table on: two suffixes and a line, and a new
// line after line 20 of table 23, or a table and a new line after line 20 of 25 or 26.
int DrawsFromTable() { return 3 + (SentOnFrom == 23 ? 1 : SentOnFrom != 0 ? 2 : 0); }

// The table the line was read from: armour sent on from 23 keeps TableNumber 23 but
// reads table 24.
int TableReadFrom() { return SentOnFrom == 23 ? 24 : TableNumber; }
int TableChosen() { return SentOnFrom != 0 ? SentOnFrom : TableNumber; }

std::string SuffixAdded() { return std::string(TextView(AddedSuffix())); }

std::string SuffixWord(int d20) {
    std::string suffix(TextView(ChooseModifier(d20)));
    return suffix.substr(1);
}

// An item's record is written straight into one line kept from item to item, rather than
// built as an object and dumped: making, dumping and freeing the object's dozen values
// took half as long as all the rest of a batch run. The line reads exactly as the
// library's dump of that object would: the same order, no spaces, and every string that
// holds anything but plain printable ASCII escaped by the library's own serializer.
std::string RecordLine;
json StringToEscape = json::string_t();
nlohmann::detail::serializer<json> RecordSerializer(nlohmann::detail::output_adapter<char>(RecordLine), ' ',
                                                    json::error_handler_t::replace);

// Printable ASCII other than the quotation mark and the backslash: what the library's
// serializer copies as it stands, and what code page 437 and UTF-8 write alike.
bool IsPlainAscii(std::string_view bytes) {
    for (char c : bytes) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

void PutNumber(int number) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    RecordLine.append(digits, end);
}

void PutEscaped() { RecordSerializer.dump(StringToEscape, false, false, 0); }

// Bytes given as UTF-8; anything that is not is written as U+FFFD, as the library does.
void PutString(std::string_view utf8) {
    if (IsPlainAscii(utf8)) {
        RecordLine += '"';
        RecordLine += utf8;
        RecordLine += '"';
        return;
    }
    StringToEscape.get_ref<json::string_t&>().assign(utf8);
    PutEscaped();
}

void PutCp437String(std::string_view cp437) {
    if (IsPlainAscii(cp437)) {
        PutString(cp437);
        return;
    }
    json::string_t& utf8 = StringToEscape.get_ref<json::string_t&>();
    utf8.clear();
    AppendCp437AsUtf8(utf8, cp437);
    PutEscaped();
}

}  // namespace

std::string Utf8Of(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    AppendCp437AsUtf8(out, cp437);
    return out;
}

const std::string& ItemLine(int number, int firstDraw, std::string_view path) {
    int draws = DrawCountSince(firstDraw);
    int chooser = draws - DrawsFromTable();
    RecordLine.clear();
    RecordLine += "{\"type\":\"item\",\"number\":";
    PutNumber(number);
    RecordLine += ",\"text\":";
    PutCp437String(TextView(ItemText));
    RecordLine += ",\"d100\":";
    if (chooser > 0 && DieOf(firstDraw) == 100) {
        PutNumber(RollOf(firstDraw));
    } else {
        RecordLine += "null";
    }
    RecordLine += ",\"table\":";
    PutNumber(TableReadFrom());
    RecordLine += ",\"chosen_table\":";
    PutNumber(TableChosen());
    RecordLine += ",\"file\":";
    PutCp437String(TextView(TableFileName));
    RecordLine += ",\"path\":";
    PutString(path);
    RecordLine += ",\"line\":";
    PutNumber(LineNumber);
    RecordLine += ",\"suffix\":";
    PutString(SuffixAdded());
    RecordLine += ",\"sent_on_from\":";
    if (SentOnFrom != 0) {
        PutNumber(SentOnFrom);
    } else {
        RecordLine += "null";
    }
    RecordLine += ",\"draws\":[";
    for (int i = firstDraw; i < firstDraw + draws; ++i) {
        RecordLine += i == firstDraw ? "{\"die\":" : ",{\"die\":";
        PutNumber(DieOf(i));
        RecordLine += ",\"roll\":";
        PutNumber(RollOf(i));
        RecordLine += '}';
    }
    RecordLine += "]}\n";
    return RecordLine;
}

json ItemRecord(int number, int firstDraw, std::string_view path) {
    // The line is the library's own JSON, so it always reads back.
    return json::parse(ItemLine(number, firstDraw, path), nullptr, false);
}

std::string ItemTrace(int firstDraw) {
    int draws = DrawCountSince(firstDraw);
    int fromTable = firstDraw + draws - DrawsFromTable();
    if (fromTable < firstDraw) return "  (draws not recorded)";
    std::string trace = "  ";
    for (int i = firstDraw; i < fromTable; ++i) {
        trace += (i == firstDraw ? "" : ", ") + DieAndRoll(i);
    }
    trace += " -> table " + std::to_string(TableChosen()) + "; suffixes d20 " +
             std::to_string(RollOf(fromTable)) + ", " + std::to_string(RollOf(fromTable + 1)) +
             " -> " + SuffixWord(RollOf(fromTable)) + ", " + SuffixWord(RollOf(fromTable + 1)) +
             "; " + DieAndRoll(fromTable + 2);
    if (SentOnFrom == 23) {
        trace += " -> " + Utf8Of(TableFileName) + "; " + DieAndRoll(fromTable + 3);
    } else if (SentOnFrom != 0) {
        trace += ", " + DieAndRoll(fromTable + 3) + " -> " + Utf8Of(TableFileName) + "; " +
                 DieAndRoll(fromTable + 4);
    }
    return trace;
}

json WeaponRecord(int number, int firstDraw) {
    // The weapon's own item roll: a d2 for table 25 or 26, then the roll from the table on.
    int itemDraws = 1 + DrawsFromTable();
    std::string name(TextView(TableFileName));
    std::string path = FindTableFile(name.c_str());
    json item = {
        {"text", Utf8Of(WeaponText)},
        {"d100", nullptr},
        {"table", TableReadFrom()},
        {"chosen_table", TableChosen()},
        {"file", Utf8Of(TableFileName)},
        {"path", path},
        {"line", LineNumber},
        {"suffix", SuffixAdded()},
        {"sent_on_from", SentOnFrom != 0 ? json(SentOnFrom) : json(nullptr)},
        {"draws", DrawsFrom(firstDraw, itemDraws)},
    };
    json languages = json::array();
    for (int i = 0; i < LanguageCount; ++i) languages.push_back(Utf8Of(Languages[i]));
    json abilities = json::array();
    for (int i = 0; i < AbilityCount; ++i) abilities.push_back(Utf8Of(Abilities[i]));
    json sheet = json::array();
    for (int i = 0; i < SheetLineCount; ++i) sheet.push_back(Utf8Of(SheetLineText(SheetLines[i])));
    json record = {
        {"type", "weapon"},
        {"number", number},
        {"text", Utf8Of(WeaponText)},
        {"bonus", WeaponBonus},
        {"intelligence", Intelligence},
        {"ego", Ego},
        {"personality", Intelligence + Ego},
        {"alignment", Utf8Of(Alignment)},
        {"communication", Communication == CommunicatesBySpeech ? "speech" : "empathy"},
        {"telepathy", Telepathy},
        {"reads_languages", ReadsLanguages},
        {"reads_magic", ReadsMagic},
        {"languages", languages},
        {"abilities", abilities},
        {"power", HasExtraordinaryPower ? json(Utf8Of(ExtraordinaryPower)) : json(nullptr)},
        {"purpose", HasSpecialPurpose ? json(Utf8Of(SpecialPurpose)) : json(nullptr)},
        {"purpose_power", HasSpecialPurpose ? json(Utf8Of(PurposePower)) : json(nullptr)},
        {"item", item},
        {"sheet", sheet},
        {"draws", DrawsFrom(firstDraw, DrawCountSince(firstDraw))},
    };
    return record;
}

std::string WeaponTrace(int firstDraw) {
    std::string trace = "  draws:";
    int draws = DrawCountSince(firstDraw);
    for (int i = firstDraw; i < firstDraw + draws; ++i) trace += (i == firstDraw ? " " : ", ") + DieAndRoll(i);
    return trace;
}

json ItemCountRecord(int level, int count, int firstDraw) {
    json rolls = json::array();
    int draws = DrawCountSince(firstDraw);
    for (int i = firstDraw; i < firstDraw + draws; ++i) rolls.push_back(RollOf(i));
    return {{"type", "count"}, {"level", level}, {"count", count}, {"d100s", rolls}};
}

std::string ItemCountTrace(int level, int firstDraw) {
    std::string trace = "  d100";
    int draws = DrawCountSince(firstDraw);
    for (int i = 0; i < draws && i < level; ++i) {
        int chance = 10 * (i + 1);
        trace += (i == 0 ? " " : ", ") + std::to_string(RollOf(firstDraw + i)) +
                 (RollOf(firstDraw + i) <= chance ? " <= " : " > ") + std::to_string(chance);
    }
    return trace;
}

std::string JsonLine(const json& record) {
    return record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
