// An item's JSON Lines record is written straight into a line, not dumped from an object:
// it must still read, byte for byte, as the library's dump of the object with its fields
// in order, whatever the table line, the file name and the path hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/roll_record.h"
#include "items/item_roll.h"
#include "core/random_source.h"
#include "core/text.h"

namespace {

using nlohmann::ordered_json;

struct ItemCase {
    const char* what;
    std::string text;  // code page 437, as the table line reads
    int tableNumber;
    int sentOnFrom;
    int lineNumber;
    std::string fileName;
    std::string path;
    std::vector<RecordedDraw> draws;
    // What the record says
    std::string utf8Text;
    ordered_json d100;
    int table;
    int chosenTable;
    std::string suffix;
};

std::vector<ItemCase> Cases() {
    return {
        {"plain", "Apparatus of the crab", 19, 0, 7, "table19.dat", "tables/table19.dat",
         {{100, 56}, {20, 9}, {20, 16}, {20, 6}}, "Apparatus of the crab", 57, 19, 19, ""},
        {"armour with its suffix, quotes and a backslash", "Ring \"mail\" \\ +3", 23, 0, 7, "table23.dat",
         "/usr/share/magicitems/table23.dat", {{100, 74}, {20, 16}, {20, 4}, {20, 6}},
         "Ring \"mail\" \\ +3", 75, 23, 23, " +3"},
        {"code page 437 letters, a DEL and control characters shown as their glyphs",
         "Na\x84sgard\x7f \x01\x02 \xb0\xdb caf\x82", 3, 0, 17, "table3.dat", "./table3.dat",
         {{100, 17}, {3, 2}, {20, 3}, {20, 15}, {20, 16}}, "Na\xc3\xa4sgard\xe2\x8c\x82 \xe2\x98\xba\xe2\x98\xbb "
                                                          "\xe2\x96\x91\xe2\x96\x88 caf\xc3\xa9",
         18, 3, 3, ""},
        {"a path that is not UTF-8 and holds a tab and a line feed", "Sickle +2", 25, 0, 17, "table25.dat",
         "/tmp/odd\tdir\n\xff\xe9/table25.dat", {{100, 90}, {2, 0}, {20, 3}, {20, 12}, {20, 16}}, "Sickle +2",
         91, 25, 25, " +2"},
        {"armour sent on from table 23", "Plate of the deep", 23, 23, 4, "table24.dat", "t/table24.dat",
         {{100, 80}, {20, 1}, {20, 2}, {20, 19}, {20, 3}}, "Plate of the deep", 81, 24, 23, ""},
        {"a weapon sent on from table 26, its d100 not recorded", "Sword of sharpness", 30, 26, 2,
         "Table30.dat", "t/Table30.dat", {{20, 5}, {20, 6}, {20, 19}, {4, 1}, {20, 1}}, "Sword of sharpness",
         nullptr, 30, 26, ""},
        {"no draws recorded", "Bag of holding", 18, 0, 1, "table18.dat", "t/table18.dat", {}, "Bag of holding",
         nullptr, 18, 18, ""},
    };
}

void SetRoll(const ItemCase& item) {
    ItemText = MakeText(item.text);
    TableNumber = item.tableNumber;
    SentOnFrom = item.sentOnFrom;
    LineNumber = item.lineNumber;
    TableFileName = MakeText(item.fileName);
    ModifierA = MakeText(" +3");
    ModifierB = MakeText(" +2");
    RecordedDrawCount = static_cast<int>(item.draws.size());
    for (std::size_t i = 0; i < item.draws.size(); ++i) RecordedDraws[i] = item.draws[i];
}

TEST(ItemLine, ReadsAsTheLibrarysDumpOfTheRecordObject) {
    for (const ItemCase& item : Cases()) {
        SCOPED_TRACE(item.what);
        SetRoll(item);
        ordered_json draws = ordered_json::array();
        for (const RecordedDraw& draw : item.draws) {
            draws.push_back({{"die", draw.range}, {"roll", draw.result + 1}});
        }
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
        std::string line = expected.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";

        EXPECT_EQ(ItemLine(42, 0, item.path), line);
        // The session log's object, read back from the line, dumps to the same line.
        EXPECT_EQ(JsonLine(ItemRecord(42, 0, item.path)), line);
    }
}

}  // namespace
