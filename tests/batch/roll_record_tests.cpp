// An item's JSON Lines record is written straight into a line, not dumped from an object:
// it must still read, byte for byte, as the library's dump of the object with its fields
// in order, whatever the table line, the file name and the path hold, and with the
// destination the session log adds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/roll_record.h"
#include "items/item_roll.h"
#include "items/table_catalogue.h"
#include "core/text.h"

namespace {

using nlohmann::ordered_json;

// One roll as the program's globals would hold it, followed by the values its record must show.
// The two halves are written out separately, so that a wrong conversion cannot agree with itself.
struct ItemCase {
    const char* what;
    std::string text;  // code page 437, as the table line reads
    int tableNumber;
    // 0 when the roll was not sent on; the record then says null.
    int sentOnFrom;
    int lineNumber;
    std::string fileName;
    std::string path;
    std::vector<ItemDraw> draws;
    // What the record says
    std::string utf8Text;
    // The roll of the DrawTableChoice draw, 57 in the first case, or null where the draws hold
    // none.
    ordered_json d100;
    int table;
    // The table the roll chose first. It differs from `table` only in an item sent on: 23 chosen
    // and 24 read, or 26 chosen and 30 read.
    int chosenTable;
    std::string suffix;
};

// The cases cover plain text, JSON escapes, code page 437 bytes, a path with invalid UTF-8, both
// kinds of sent-on item and missing draws. In the third, byte \x84 must come out as the UTF-8 pair
// \xc3\xa4, and the control bytes \x01 and \x02 as glyphs, not as JSON escapes.
std::vector<ItemCase> Cases() {
    return {
        {"plain", "Apparatus of the crab", 19, 0, 7, "table19.dat", "tables/table19.dat",
         {{DrawTableChoice, 100, 57}, {DrawSuffixA, 20, 10}, {DrawSuffixB, 20, 17}, {DrawLine, 20, 7}}, "Apparatus of the crab", 57, 19, 19, ""},
        {"armour with its suffix, quotes and a backslash", "Ring \"mail\" \\ +3", 23, 0, 7, "table23.dat",
         "/usr/share/magicitems/table23.dat", {{DrawTableChoice, 100, 75}, {DrawSuffixA, 20, 17}, {DrawSuffixB, 20, 5}, {DrawLine, 20, 7}},
         "Ring \"mail\" \\ +3", 75, 23, 23, " +3"},
        {"code page 437 letters, a DEL and control characters shown as their glyphs",
         "Na\x84sgard\x7f \x01\x02 \xb0\xdb caf\x82", 3, 0, 17, "table3.dat", "./table3.dat",
         {{DrawTableChoice, 100, 18}, {DrawTableSubRoll, 3, 3}, {DrawSuffixA, 20, 4}, {DrawSuffixB, 20, 16}, {DrawLine, 20, 17}}, "Na\xc3\xa4sgard\xe2\x8c\x82 \xe2\x98\xba\xe2\x98\xbb "
                                                          "\xe2\x96\x91\xe2\x96\x88 caf\xc3\xa9",
         18, 3, 3, ""},
        {"a path that is not UTF-8 and holds a tab and a line feed", "Sickle +2", 25, 0, 17, "table25.dat",
         "/tmp/odd\tdir\n\xff\xe9/table25.dat", {{DrawTableChoice, 100, 91}, {DrawTableSubRoll, 2, 1}, {DrawSuffixA, 20, 4}, {DrawSuffixB, 20, 13}, {DrawLine, 20, 17}}, "Sickle +2",
         91, 25, 25, " +2"},
        {"armour sent on from table 23", "Plate of the deep", 23, 23, 4, "table24.dat", "t/table24.dat",
         {{DrawTableChoice, 100, 81}, {DrawSuffixA, 20, 2}, {DrawSuffixB, 20, 3}, {DrawLine, 20, 20}, {DrawSentOnLine, 20, 4}}, "Plate of the deep", 81, 24, 23, ""},
        {"a weapon sent on from table 26, its d100 not recorded", "Sword of sharpness", 30, 26, 2,
         "Table30.dat", "t/Table30.dat", {{DrawSuffixA, 20, 6}, {DrawSuffixB, 20, 7}, {DrawLine, 20, 20}, {DrawRedirection, 4, 3}, {DrawSentOnLine, 20, 2}}, "Sword of sharpness",
         nullptr, 30, 26, ""},
        {"no draws recorded", "Bag of holding", 18, 0, 1, "table18.dat", "t/table18.dat", {}, "Bag of holding",
         nullptr, 18, 18, ""},
    };
}

// Puts a case into the globals ItemLine reads, since its arguments are only the number and the
// destination. Entries of ItemRoll.draws past drawCount keep what an earlier case left, so a
// record that ignored the count would show stale draws in the last case, which has none.
void SetRoll(const ItemCase& item) {
    ItemText = MakeText(item.text);
    ItemRoll.drawCount = static_cast<int>(item.draws.size());
    for (std::size_t i = 0; i < item.draws.size(); ++i) ItemRoll.draws[i] = item.draws[i];
    ItemRoll.chosenTable = item.chosenTable;
    ItemRoll.table = item.table;
    ItemRoll.sentOnFrom = item.sentOnFrom;
    ItemRoll.fileName = MakeText(item.fileName);
    ItemRoll.path = item.path;
    ItemRoll.line = item.lineNumber;
    ItemRoll.suffix = MakeText(item.suffix);
}

TEST(ItemLine, ReadsAsTheLibrarysDumpOfTheRecordObject) {
    // Two tables named, one with characters a name must have escaped; the rest unnamed.
    Catalogue = {{19, "wondrous", "Miscellany \"of\" the caf\xc3\xa9\\back"}, {30, "weapon", "Swords"}};
    for (const ItemCase& item : Cases()) {
        SCOPED_TRACE(item.what);
        SetRoll(item);
        // Made an array from the start, so that a roll without draws gives [] and not null.
        ordered_json draws = ordered_json::array();
        for (const ItemDraw& draw : item.draws) draws.push_back({{"die", draw.die}, {"roll", draw.roll}});
        // ordered_json keeps the order of insertion, so the order written here is the order of the
        // fields in the line.
        ordered_json expected = {
            {"type", "item"},
            {"number", 42},
            {"text", item.utf8Text},
            {"d100", item.d100},
            {"table", item.table},
            {"chosen_table", item.chosenTable},
            {"file", item.fileName},
            {"path", item.path},
            {"line", item.lineNumber},
            {"suffix", item.suffix},
            {"sent_on_from", item.sentOnFrom != 0 ? ordered_json(item.sentOnFrom) : ordered_json(nullptr)},
            {"draws", draws},
        };
        // Looked up by the table read, not the one chosen: the weapon sent on from 26 takes the
        // name of table 30. Tables the catalogue above leaves out, such as 23, expect null for
        // both fields.
        const CatalogueEntry* entry = CatalogueEntryOf(item.table);
        expected["kind"] = entry != nullptr ? ordered_json(entry->kind) : ordered_json(nullptr);
        expected["table_name"] = entry != nullptr ? ordered_json(entry->name) : ordered_json(nullptr);
        // Indent -1 keeps the record on one line, and false leaves UTF-8 letters unescaped. With
        // `replace`, the path's stray bytes \xff and \xe9 each become U+FFFD, where the default
        // handler would throw.
        std::string line = expected.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";

        EXPECT_EQ(ItemLine(42), line);
        // The session log's record: the same with where the item went added.
        expected["to"] = "file";
        // Added last, so both fields must end the line. The destination below holds the é as code
        // page 437's \x82, and the record must give it in UTF-8.
        expected["file_name"] = "caf\xc3\xa9.eld";
        RollDestination destination{"file", "caf\x82.eld"};
        EXPECT_EQ(ItemLine(42, &destination),
                  expected.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n");
    }    Catalogue.clear();
}

}  // namespace
