/*
 * Writes both keys whether or not the catalogue has an entry, so that a reader finds the same two
 * fields either way.
 */
#include "cli/record_table_words.h"

#include "items/table_catalogue.h"

void PutTableWords(JsonLine& line, int table) {
    const CatalogueEntry* entry = CatalogueEntryOf(table);
    PutKey(line, "kind");
    if (entry != nullptr) {
        PutString(line, entry->kind);
    } else {
        PutNull(line);
    }
    PutKey(line, "table_name");
    if (entry != nullptr) {
        PutString(line, entry->name);
    } else {
        PutNull(line);
    }
}
