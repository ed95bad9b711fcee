#include "cli/batch_kinds.h"

#include <algorithm>
#include <vector>

#include "cli/command_line.h"
#include "items/item_roll.h"
#include "items/table_catalogue.h"
#include "items/table_numbers.h"
#include "platform/platform.h"
#include "tablefile/shown_text.h"

namespace {

std::vector<std::string> KindsChosen;
int TableChosenByOption = 0;
// Which tables the kinds chosen take in, by table number; filled once the catalogue is read.
bool TableWanted[TableSlots];

// The kinds that the item roll can give, for the message of a kind it cannot.
std::vector<std::string> ItemKinds() {
    std::vector<std::string> kinds;
    for (const CatalogueEntry& entry : Catalogue) {
        if (IsItemTable(entry.table) && std::find(kinds.begin(), kinds.end(), entry.kind) == kinds.end()) {
            kinds.push_back(entry.kind);
        }
    }
    return kinds;
}

std::string TableList() {
    return "the item tables are " + std::to_string(FirstItemTable) + " to " + std::to_string(LastLowerCaseTable) +
           " and " + std::to_string(FirstSpecialItemTable) + " to " + std::to_string(LastItemTable);
}

}  // namespace

int TakeKind(const char* argument) {
    if (*argument == '\0') return UsageMistake("--kind needs a kind");
    KindsChosen.emplace_back(argument);
    return GoOnToFullScreen;
}

int TakeTable(const char* argument) {
    int table = 0;
    const char* c = argument;
    for (; *c >= '0' && *c <= '9' && table < 100; ++c) table = table * 10 + (*c - '0');
    if (*argument == '\0' || *c != '\0' || !IsItemTable(table)) {
        return UsageMistake("--table '" + ShownText(argument) + "': " + TableList());
    }
    // One table is rolled on directly; the items of several are what --kind is for.
    if (TableChosenByOption != 0) return UsageMistake("--table is given once; for several tables use --kind");
    TableChosenByOption = table;
    return GoOnToFullScreen;
}

void ForgetItemChoice() {
    KindsChosen.clear();
    TableChosenByOption = 0;
}

int CheckItemChoice(BatchCommandKind command) {
    if (!KindsChosen.empty() && command != BatchItems && command != BatchHoard) {
        return UsageMistake("--kind is for the commands items and hoard");
    }
    if (TableChosenByOption != 0 && command != BatchItems) return UsageMistake("--table is for the command items");
    if (TableChosenByOption != 0 && !KindsChosen.empty()) return UsageMistake("--kind and --table do not go together");
    // The JSON records and the session log name each item's table.
    if (KindsChosen.empty() && BatchFormat != BatchJson && LogFileName.empty()) return GoOnToFullScreen;

    std::string why;
    if (!ReadCatalogue(Platform.Shell.FindBesideTables(CatalogueFileName), why)) {
        Platform.Shell.WriteStandardError("magicitems: " + why + "\n");
        return 1;
    }
    std::fill(std::begin(TableWanted), std::end(TableWanted), false);
    for (const std::string& kind : KindsChosen) {
        std::vector<std::string> kinds = ItemKinds();
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            if (CataloguePath.empty()) {
                return UsageMistake("--kind '" + ShownText(kind) + "': " + CatalogueFileName +
                                    " is in none of the table folders, so there are no kinds");
            }
            return UsageMistake("--kind '" + ShownText(kind) + "': the kinds are " + KindList(kinds));
        }
        for (const CatalogueEntry& entry : Catalogue) {
            if (entry.kind == kind && IsItemTable(entry.table)) TableWanted[entry.table] = true;
        }
    }
    return GoOnToFullScreen;
}

void RollWantedItem() {
    if (TableChosenByOption != 0) {
        RollItemFromTable(TableChosenByOption);
        return;
    }
    // Every table a kind takes in is one the roll reaches, so this ends. An item passed
    // over is never read: its table is known before its line is.
    do {
        RollItemWithoutReading();
    } while (!KindsChosen.empty() && !TableWanted[ItemRoll.table]);
    ReadRolledItem();
}
