// The kind and name of every table, kept beside the tables in catalogue.tsv, a readable
// file a game master may change: one table a line, "number<TAB>kind<TAB>name", with
// "#" comments and blank lines. It is looked for along the tables' own search path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr const char* CatalogueFileName = "catalogue.tsv";

struct CatalogueEntry {
    int table = 0;
    std::string kind;  // one word, e.g. "ring"
    std::string name;  // UTF-8, e.g. "Rings, strange and cursed"
};

// The catalogue as last read, in the order of its file, and where it was found ("" when
// no folder has one).
extern std::vector<CatalogueEntry> Catalogue;
extern std::string CataloguePath;
// How many times the catalogue has been read, so that what is made from it can tell
// when it is out of date.
extern int CatalogueReads;

// Reads the catalogue at `path`, found by the caller along the table search (the first
// folder that has one). False, with the reason in `why`, when it cannot be read or holds
// a line that is not a table's; "" (a search that found none) is no fault and leaves the
// catalogue empty.
bool ReadCatalogue(const std::string& path, std::string& why);
// The lines of a catalogue file into `entries`; false with the first bad line named.
bool ParseCatalogue(std::string_view text, std::vector<CatalogueEntry>& entries, std::string& why);

// The entry of a table, or nullptr when the catalogue does not name it.
const CatalogueEntry* CatalogueEntryOf(int table);
// Every kind of the catalogue once, in the order it first appears.
std::vector<std::string> CatalogueKinds();
// "potion, scroll, ring": the kinds for a message, or "none" for an empty list.
std::string KindList(const std::vector<std::string>& kinds);
