#include "cli/batch_markdown.h"

#include <string_view>

#include "cli/roll_record.h"
#include "items/item_roll.h"
#include "items/weapon_sheet.h"

std::string MarkdownEscaped(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (std::string_view("\\`*_[]<>|~&!").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    // What would open a block of its own at the start of a list item or a line.
    // (One character inserted by position: inserting a one-character string sets off
    // GCC 12's false -Wrestrict at -O3.)
    if (!out.empty() && (out[0] == '-' || out[0] == '+' || out[0] == '=' || out[0] == '#')) {
        out.insert(out.begin(), '\\');
    }
    // A heading's closing run of #s.
    if (!out.empty() && out.back() == '#') out.insert(out.end() - 1, '\\');
    std::size_t digits = out.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && (out[digits] == '.' || out[digits] == ')')) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(digits), '\\');
    }
    return out;
}

std::string ItemMarkdown(int number) {
    return std::to_string(number) + ". " + MarkdownEscaped(Utf8Of(ItemText)) + "\n";
}

std::string WeaponMarkdown(int number) {
    std::string out = number > 1 ? "\n" : "";
    out += "### " + MarkdownEscaped(Utf8Of(SheetLineText(WeaponSheet.lines[0]))) + "\n\n";
    for (int i = 1; i < WeaponSheet.lineCount; ++i) {
        std::string label = Utf8Of(WeaponSheet.lines[i].label);
        std::string value = MarkdownEscaped(Utf8Of(WeaponSheet.lines[i].value));
        // "Languages: " as a bold "Languages:" before the value; a label that runs on
        // into its value ("Intelligence ") stays part of the line.
        std::string trimmed = label;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        if (!trimmed.empty() && trimmed.back() == ':') {
            out += "- **" + MarkdownEscaped(trimmed) + "** " + value + "\n";
        } else {
            out += "- " + MarkdownEscaped(label + Utf8Of(WeaponSheet.lines[i].value)) + "\n";
        }
    }
    return out;
}

std::string ItemCountMarkdown(int level, int count, bool listFollows) {
    std::string out = "Level " + std::to_string(level) + ": " +
                      (count == 0 ? std::string("no magic items") : std::to_string(count) +
                                                                     (count == 1 ? " magic item" : " magic items")) +
                      "\n";
    if (listFollows && count > 0) out += "\n";
    return out;
}
