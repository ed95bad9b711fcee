/*
 * Reads the catalogue, a text that gives table numbers a kind and a name, and answers questions
 * about it. ReadCatalogue fetches the text through the platform and has ParseCatalogue check it
 * line by line. Only a text without a fault becomes Catalogue, which the lookups below read. A
 * fault does not stop the program: it comes back as false, with the reason in `why`.
 */
#include "items/table_catalogue.h"

#include <algorithm>

#include "platform/platform.h"
#include "tablefile/shown_text.h"


// Empty when no catalogue is named and after a failed read.
std::vector<CatalogueEntry> Catalogue;
std::string CataloguePath;
// Goes up at each ReadCatalogue, also for an empty path or a read that fails.
int CatalogueReads = 0;

namespace {

// Table 27 never existed; 1 to 26 and 28 to 37 are the files the program reads.
bool IsTableNumber(int table) { return table >= 1 && table <= 37 && table != 27; }

// Takes one or two digits, so the sum cannot overflow: "07" gives 7, while "+7", "007" and "27"
// are refused. `table` may have been changed even when the answer is false.
bool ReadTableNumber(std::string_view text, int& table) {
    if (text.empty() || text.size() > 2) return false;
    table = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        table = table * 10 + (c - '0');
    }
    return IsTableNumber(table);
}

// A kind is typed after --kind and offered by the shell's completion: one word.
bool IsKindWord(std::string_view kind) {
    // all_of is true for an empty range, so an empty kind must be refused here.
    if (kind.empty()) return false;
    return std::all_of(kind.begin(), kind.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}  // namespace

// On false, `entries` may still hold the lines before the faulty one, so a caller must not use it
// then.
bool ParseCatalogue(std::string_view text, std::vector<CatalogueEntry>& entries, std::string& why) {
    entries.clear();
    // Editors on Windows begin a UTF-8 file with a byte order mark, as a readable table
    // may begin.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The names go into exports that say they are UTF-8 and into the JSON records.
    if (std::size_t line = FirstLineNotUtf8(text); line != 0) {
        why = "line " + std::to_string(line) + ": bytes that are not UTF-8; save the catalogue as UTF-8";
        return false;
    }
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // On a last line without a line feed `end` is npos, and substr takes all that is left.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and # lines are skipped, so that the number in a message is
        // the one an editor shows.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::size_t first = line.find('\t');
        // With no first tab `second` is npos too, so the one test below catches a line with no tab
        // or only one.
        std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) {
            why = where + "not number, kind and name separated by tabs";
            return false;
        }
        CatalogueEntry entry;
        if (!ReadTableNumber(line.substr(0, first), entry.table)) {
            why = where + "'" + ShownText(line.substr(0, first)) + "' is no table number (1 to 26, 28 to 37)";
            return false;
        }
        // In "3", tab, "ring", tab, "Rings" the tabs are at 1 and 6: the kind is the 6 - 1 - 1 = 4
        // characters from 2, the name all from 7 on. Further tabs stay in the name.
        entry.kind = line.substr(first + 1, second - first - 1);
        entry.name = line.substr(second + 1);
        if (!IsKindWord(entry.kind)) {
            why = where + "the kind '" + ShownText(entry.kind) + "' is not one word of letters, digits, - and _";
            return false;
        }
        if (entry.name.empty()) {
            why = where + "table " + std::to_string(entry.table) + " has no name";
            return false;
        }
        // Refusing a second entry lets CatalogueEntryOf stop at the first match, and keeps the
        // list to 36 entries at most.
        for (const CatalogueEntry& before : entries) {
            if (before.table == entry.table) {
                why = where + "table " + std::to_string(entry.table) + " is named twice";
                return false;
            }
        }
        entries.push_back(entry);
    }
    return true;
}

bool ReadCatalogue(const std::string& path, std::string& why) {
    // Emptied before anything can fail, so a failed read never leaves the previous catalogue in
    // use under the new path.
    Catalogue.clear();
    ++CatalogueReads;
    CataloguePath = path;
    // An empty path means no catalogue, which is no error.
    if (CataloguePath.empty()) return true;
    std::string text;
    if (Platform.Shell.ReadBesideTables == nullptr) {
        why = ShownText(CataloguePath) + ": cannot be read here";
        return false;
    }
    if (!Platform.Shell.ReadBesideTables(CataloguePath.c_str(), &text, &why)) {
        why = ShownText(CataloguePath) + ": " + why;
        return false;
    }
    // Parsed into a list of its own, so that a fault halfway leaves Catalogue empty rather than
    // half filled.
    std::vector<CatalogueEntry> entries;
    if (!ParseCatalogue(text, entries, why)) {
        why = ShownText(CataloguePath) + ": " + why;
        return false;
    }
    Catalogue = entries;
    return true;
}

// Null when the catalogue does not name the table. The pointer is into Catalogue, so it must not
// be kept over the next ReadCatalogue.
const CatalogueEntry* CatalogueEntryOf(int table) {
    for (const CatalogueEntry& entry : Catalogue) {
        if (entry.table == table) return &entry;
    }
    return nullptr;
}

// Each kind once, in the order of first appearance: ring, wand, ring gives ring, wand.
std::vector<std::string> CatalogueKinds() {
    std::vector<std::string> kinds;
    for (const CatalogueEntry& entry : Catalogue) {
        if (std::find(kinds.begin(), kinds.end(), entry.kind) == kinds.end()) kinds.push_back(entry.kind);
    }
    return kinds;
}

std::string KindList(const std::vector<std::string>& kinds) {
    if (kinds.empty()) return "none";
    std::string list;
    // The comma goes before each kind but the first, giving "ring, wand".
    for (const std::string& kind : kinds) list += (list.empty() ? "" : ", ") + kind;
    return list;
}
