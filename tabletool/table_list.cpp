/*
 * Prints the table list and the list of kinds, each built up as one string and written at the end,
 * so no half list appears when a table cannot be read. Both commands take the optional folder
 * first, because the catalogue and the tables are searched for with it in place, and load the
 * catalogue next. The list then decodes each table, hands the lines to ComputeOdds and joins
 * paths, chances and catalogue entries by table number.
 */
#include "tabletool/table_list.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "items/table_catalogue.h"
#include "items/table_names.h"
#include "platform/shared/table_search.h"
#include "platform/shared/tool_text.h"
#include "platform/shared/write_all.h"
#include "tabletool/command_words.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_files.h"
#include "tabletool/table_odds.h"
#include "tablefile/shown_text.h"

namespace {

// DIR, where it is given, is looked in first, as magicitems --tables DIR has it.
bool TakeFolder(const std::string& command, std::vector<std::string> arguments, int& status) {
    status = 0;
    // "--" before DIR ends the options, as for the other commands.
    bool optionsEnded = !arguments.empty() && arguments[0] == "--";
    if (optionsEnded) arguments.erase(arguments.begin());
    // A lone "-" is one character long and so counts as a folder. "-x" is an unknown option, but
    // "-- -x" names a folder. With no argument left, status stays 0 and the search is not touched.
    if (arguments.size() > 1) {
        status = CommandUsage(command + " takes one folder");
    } else if (!optionsEnded && !arguments.empty() && arguments[0].size() > 1 && arguments[0][0] == '-') {
        status = CommandUsage("unknown option " + arguments[0]);
    } else if (!arguments.empty()) {
        status = TakeTablesFolder(arguments[0]);
    }
    return status == 0;
}

bool WriteOut(const std::string& out) {
    if (WriteText(STDOUT_FILENO, out.data(), out.size()) == 0) return true;
    std::cerr << "magicitems-tables: cannot write to standard output\n";
    return false;
}

}  // namespace

int ListCommand(const std::vector<std::string>& arguments) {
    int status = 0;
    if (!TakeFolder("list", arguments, status)) return status;
    if (!LoadCatalogue()) return 1;

    // Which table the roll reads does not hang on what the tables hold, so a missing one
    // still leaves every other table's chance.
    TableLines lines;
    std::map<int, std::string> paths;
    bool anyMissing = false;
    for (int table : AllTableNumbers()) {
        std::string name = StoredTableName(table);
        std::string path = FindTableFile(name.c_str());
        std::string bytes, why;
        if (path.empty()) {
            // A missing table only turns the exit status to 1 at the end; one that is found but
            // cannot be read stops the command at once.
            anyMissing = true;
        } else if (!ReadStoredTable(path, bytes, why)) {
            std::cerr << "magicitems-tables: " << why << "\n";
            return 1;
        } else {
            paths[table] = path;
        }
        // Done for a missing table too, from empty bytes: ComputeOdds looks tables up with at(),
        // which throws where there is no entry.
        lines[table] = DecodeTableFile(bytes);
    }
    std::map<int, std::uint64_t> chances;
    for (const TableOdds& group : ComputeOdds(lines)) chances[group.table] = group.chance;

    std::string out = "table  file          kind          lines   chance %  chance     name  (folder)\n";
    for (int table : AllTableNumbers()) {
        const CatalogueEntry* entry = CatalogueEntryOf(table);
        auto found = paths.find(table);
        // The name of the file found, which may be the readable form, and the stored name only
        // where there is none.
        std::string file = found != paths.end() ? std::filesystem::path(found->second).filename().string()
                                                : StoredTableName(table);
        auto chance = chances.find(table);
        // snprintf cuts the columns to this size; the name and the folder, which can be long, are
        // appended to the string instead.
        char head[160];
        std::snprintf(head, sizeof head, "%5d  %-12s  %-12s  %5s  %9s  %-9s  ", table, file.c_str(),
                      entry != nullptr ? entry->kind.c_str() : "-",
                      found != paths.end() ? std::to_string(lines[table].size()).c_str() : "-",
                      chance != chances.end() ? PercentText(chance->second).c_str() : "-",
                      chance != chances.end() ? FractionText(chance->second).c_str() : "-");
        out += head;
        // A name is the game master's text and goes to a terminal as it stands, escapes aside.
        out += entry != nullptr ? ShownText(entry->name) : "(not in the catalogue)";
        if (found != paths.end()) {
            out += "  (" + ShownText(std::filesystem::path(found->second).parent_path().string()) + ")\n";
        } else {
            out += "  (not found)\n";
        }
    }
    out += "catalogue: " + (CataloguePath.empty() ? std::string("none found") : ShownText(CataloguePath)) + "\n";
    if (!WriteOut(out)) return 1;
    return anyMissing ? 1 : 0;
}

int KindsCommand(const std::vector<std::string>& arguments) {
    int status = 0;
    if (!TakeFolder("kinds", arguments, status)) return status;
    if (!LoadCatalogue()) return 1;
    // LoadCatalogue can succeed with no catalogue found, which the list only mentions but which
    // leaves this command nothing to print.
    if (CataloguePath.empty()) {
        std::cerr << "magicitems-tables: " << CatalogueFileName << " is in none of the table folders\n";
        return 1;
    }
    std::string out;
    for (const std::string& kind : CatalogueKinds()) out += kind + "\n";
    return WriteOut(out) ? 0 : 1;
}
