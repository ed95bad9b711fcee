/*
 * Gathers a run's rolls as HTML in JournalBody and at the end wraps them in a JSON journal entry
 * with one text page. The state lasts for the whole process, so StartFoundryJournal comes first in
 * a run; the Add procedures for items and weapons follow each roll, because they read the current
 * ItemText and WeaponSheet; FoundryJournal comes last. Consecutive items share one ordered list,
 * which a weapon, a count or the end of the run closes.
 */
#include "cli/batch_foundry.h"
#include "core/html_text.h"

#include <nlohmann/json.hpp>

#include "cli/roll_record.h"
#include "core/seed.h"
#include "items/item_roll.h"
#include "items/weapon_sheet.h"

namespace {

std::string JournalCommand;
// The page's HTML after its heading paragraph, and whether an item list is open in it.
std::string JournalBody;
bool ListOpen = false;

// Adds nothing when no list is open, so callers need not test ListOpen first.
void CloseList() {
    if (ListOpen) JournalBody += "</ol>";
    ListOpen = false;
}

}  // namespace

void StartFoundryJournal(const std::string& command) {
    JournalCommand = command;
    JournalBody.clear();
    ListOpen = false;
}

void AddFoundryItem() {
    if (!ListOpen) JournalBody += "<ol>";
    ListOpen = true;
    JournalBody += "<li>" + HtmlEscaped(Utf8Of(ItemText)) + "</li>";
}

void AddFoundryWeapon() {
    CloseList();
    JournalBody += "<h2>" + HtmlEscaped(Utf8Of(SheetLineText(WeaponSheet.lines[0]))) + "</h2><ul>";
    for (int i = 1; i < WeaponSheet.lineCount; ++i) {
        JournalBody += "<li><strong>" + HtmlEscaped(Utf8Of(WeaponSheet.lines[i].label)) + "</strong>" +
                       HtmlEscaped(Utf8Of(WeaponSheet.lines[i].value)) + "</li>";
    }
    JournalBody += "</ul>";
}

void AddFoundryItemCount(int level, int count) {
    CloseList();
    // A count of 0 reads "Level 3: no magic items", a count of 1 "Level 3: 1 magic item".
    JournalBody += "<p>Level " + std::to_string(level) + ": " +
                   (count == 0 ? std::string("no magic items")
                               : std::to_string(count) + (count == 1 ? " magic item" : " magic items")) +
                   "</p>";
}

std::string FoundryJournal() {
    CloseList();
    std::string seed = std::to_string(SessionSeed.start);
    std::string content = "<p>Rolled by Magic Items with seed " + seed + ": <code>magicitems --seed " + seed + " " +
                          HtmlEscaped(JournalCommand) + "</code> rolls them again.</p>" + JournalBody;
    nlohmann::ordered_json page;
    // Not HTML-escaped, unlike the command inside the content: the JSON library does the quoting
    // that JSON needs.
    page["name"] = "Magic items: " + JournalCommand;
    page["type"] = "text";
    page["title"] = {{"show", true}, {"level", 1}};
    page["image"] = nlohmann::ordered_json::object();
    page["text"] = {{"content", content}, {"format", 1}};  // 1: HTML
    page["video"] = {{"controls", true}, {"volume", 0.5}};
    page["src"] = nullptr;
    page["system"] = nlohmann::ordered_json::object();
    page["sort"] = 0;
    page["ownership"] = {{"default", -1}};
    page["flags"] = nlohmann::ordered_json::object();
    nlohmann::ordered_json entry;
    entry["name"] = "Magic items: " + JournalCommand + ", seed " + seed;
    entry["pages"] = nlohmann::ordered_json::array({page});
    entry["categories"] = nlohmann::ordered_json::array();
    entry["folder"] = nullptr;
    entry["sort"] = 0;
    entry["ownership"] = {{"default", 0}};
    entry["flags"] = {{"magicitems", {{"seed", SessionSeed.start}, {"command", JournalCommand}}}};
    // Bytes that are not valid UTF-8 come out as U+FFFD; the library's default handler would throw
    // on them.
    return entry.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
