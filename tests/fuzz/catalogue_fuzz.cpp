// libFuzzer target: the catalogue as the program reads it, through the seam's read of a
// file kept beside the tables. Whatever the bytes, a catalogue taken in holds only table
// numbers, one-word kinds and UTF-8 names; one refused is refused with a message that a
// terminal shows as it stands; and the text shown or exported from any bytes is UTF-8
// with nothing in it a terminal would obey.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "items/table_catalogue.h"
#include "platform/platform.h"
#include "tablefile/shown_text.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

std::string_view Bytes;

bool ServeBytes(const char*, std::string* contents, std::string*) {
    contents->assign(Bytes);
    return true;
}

bool IsWord(const std::string& kind) {
    if (kind.empty()) return false;
    for (char c : kind) {
        bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!fits) return false;
    }
    return true;
}

// Nothing a terminal obeys or that turns the line: no control byte but a tab, no C1
// control, no direction mark, and UTF-8 throughout.
bool Harmless(std::string_view text, bool tabAllowed) {
    if (FirstLineNotUtf8(text) != 0) return false;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(tabAllowed && byte == '\t')) || byte == 0x7F) return false;
    }
    for (std::string_view mark : {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
                                  "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"}) {
        if (text.find(mark) != std::string_view::npos) return false;
    }
    // A C1 control, U+0080 to U+009F, is C2 80 to C2 9F.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        auto next = static_cast<unsigned char>(text[i + 1]);
        if (static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    Platform.Shell.ReadBesideTables = ServeBytes;

    std::string why;
    if (ReadCatalogue("catalogue.tsv", why)) {
        std::set<int> tables;
        for (const CatalogueEntry& entry : Catalogue) {
            Require(entry.table >= 1 && entry.table <= 37 && entry.table != 27);
            Require(tables.insert(entry.table).second);
            Require(IsWord(entry.kind));
            Require(!entry.name.empty() && FirstLineNotUtf8(entry.name) == 0);
            Require(CatalogueEntryOf(entry.table) == &entry);
        }
        std::set<std::string> kinds;
        for (const std::string& kind : CatalogueKinds()) Require(kinds.insert(kind).second);
    } else {
        Require(Catalogue.empty());
        Require(why.rfind("catalogue.tsv: ", 0) == 0 && why.size() > 15);
        Require(Harmless(why, false));
    }

    std::string shown = ShownText(Bytes);
    Require(Harmless(shown, false));
    std::string clean = CleanUtf8(Bytes);
    Require(FirstLineNotUtf8(clean) == 0);
    Require(CleanUtf8(clean) == clean);
    // Text that is already clean passes unchanged, and so does its shown form.
    if (FirstLineNotUtf8(Bytes) == 0 && Harmless(Bytes, true)) Require(clean == Bytes);
    Require(ShownText(shown) == shown);
    std::string guarded = FormulaGuarded(clean);
    Require(guarded.empty() || std::string_view("=+-@\t\r").find(guarded[0]) == std::string_view::npos);
    return 0;
}
