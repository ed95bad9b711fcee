#include "flow/record_table_words.h"

#include "items/item_roll.h"
#include "items/table_catalogue.h"

namespace {

// The fields as they go into a record, one string per table, made once for the run.
std::string TableWordsFields[38];
// The catalogue they were made from, as CatalogueReads counted it; -1 before any.
int TableWordsMadeFrom = -1;

// Armour sent on from table 23 keeps TableNumber 23 but reads table 24.
int TableReadFrom() { return SentOnFrom == 23 ? 24 : TableNumber; }

void MakeTableWords() {
    for (int table = 0; table < 38; ++table) {
        const CatalogueEntry* entry = CatalogueEntryOf(table);
        if (entry == nullptr) {
            TableWordsFields[table] = ",\"kind\":null,\"table_name\":null";
            continue;
        }
        RollJson fields = {{"kind", entry->kind}, {"table_name", entry->name}};
        std::string dumped = fields.dump(-1, ' ', false, RollJson::error_handler_t::replace);
        // The object's braces off: what is left goes in after a record's last field.
        TableWordsFields[table] = ',';
        TableWordsFields[table].append(dumped, 1, dumped.size() - 2);
    }
    TableWordsMadeFrom = CatalogueReads;
}

}  // namespace

std::string WithTableWords(const std::string& recordLine) {
    if (TableWordsMadeFrom != CatalogueReads) MakeTableWords();
    std::string line = recordLine;
    // The record ends "}\n".
    line.insert(line.size() - 2, TableWordsFields[TableReadFrom()]);
    return line;
}

void AddTableWords(RollJson& weaponRecord) { AddItemTableWords(weaponRecord["item"]); }

void AddItemTableWords(RollJson& item) {
    const CatalogueEntry* entry = CatalogueEntryOf(TableReadFrom());
    item["kind"] = entry != nullptr ? RollJson(entry->kind) : RollJson(nullptr);
    item["table_name"] = entry != nullptr ? RollJson(entry->name) : RollJson(nullptr);
}
