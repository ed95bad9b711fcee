/*
 * Recognises and runs the exports for Foundry, Roll20 and Obsidian. A first scan of the raw words
 * tells whether the export belongs here; the command then reads the same words in full and settles
 * every option before it loads a table. The tables are rendered to text in memory, which goes
 * either to one file per Foundry document or in one piece to standard output. Usage errors return
 * the status of the helper that reported them, while failures to load, read or write return 1.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "items/table_catalogue.h"
#include "platform/shared/table_search.h"
#include "platform/shared/write_all.h"
#include "items/table_numbers.h"
#include "tabletool/command_words.h"
#include "tabletool/export_rows.h"
#include "tabletool/export_vtt.h"
#include "tabletool/table_codec.h"

namespace {

// Replaces whatever the file held. A failure part way can leave it cut short, since nothing is
// written aside first.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "magicitems-tables: cannot create " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check has to follow it: a full disk may show
    // only here.
    file.close();
    if (!file) {
        std::cerr << "magicitems-tables: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Looks at the words without judging them, so a malformed command still gets its usage error from
// the full reading. Plain "--format foundry" gives false.
bool IsVttExport(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") break;
        if (argument == "--out" || argument.rfind("--out=", 0) == 0 || argument == "--foundry-version" ||
            argument.rfind("--foundry-version=", 0) == 0) {
            return true;
        }
        // Both spellings count: "--format roll20" takes the next word, "--format=roll20" what
        // follows its 9 leading characters. A last "--format" without a value gives "", which
        // matches nothing.
        std::string format = argument == "--format" && i + 1 < arguments.size() ? arguments[i + 1]
                             : argument.rfind("--format=", 0) == 0          ? argument.substr(9)
                                                                             : "";
        if (format == "roll20" || format == "obsidian") return true;
    }
    return false;
}

int VttExportCommand(const std::vector<std::string>& arguments) {
    std::string format, out, version;
    CommandWords words;
    words.valued = {{"--out", &out}, {"--foundry-version", &version}};
    int status = ReadCommandWords(arguments, "export", "markdown, csv, foundry, roll20 or obsidian",
                                  [&](const std::string& given) {
                                      // Any word is accepted here and judged after the reading; of
                                      // several, the last one handed over stays.
                                      format = given;
                                      return 0;
                                  },
                                  words);
    if (status != 0) return status;
    const std::vector<std::string>& kinds = words.kinds;
    const std::string& folder = words.folder;
    if (format != "foundry" && format != "roll20" && format != "obsidian") {
        return CommandUsage(format.empty() ? "export needs --format"
                                    : "--format '" + format + "': it is markdown, csv, foundry, roll20 or obsidian");
    }
    if (format != "foundry" && (!out.empty() || !version.empty())) {
        return CommandUsage("--out and --foundry-version are for --format foundry");
    }
    // One file per table is for Foundry's Import Data and the module's pack, which are
    // version 13's; the single array keeps the model it has always had unless asked.
    int foundryVersion = out.empty() ? 12 : 13;
    if (version == "12" || version == "13") {
        // The second digit carries the version: "12" gives 2 + 10 = 12, "13" gives 3 + 10 = 13.
        foundryVersion = version[1] - '0' + 10;
    } else if (!version.empty()) {
        return CommandUsage("--foundry-version '" + version + "': it is 12 or 13");
    }
    if (!out.empty() && !IsFolder(out)) return CommandUsage("--out '" + out + "': no such folder");
    // Has to come before the tables are read, as they are looked for along the search this folder
    // heads.
    if (int taken = TakeTablesFolder(folder); taken != 0) return taken;
    if (!LoadCatalogue()) return 1;
    if (int status = CheckKinds(kinds); status != 0) return status;

    std::vector<int> tables;
    TableLines lines;
    std::map<int, std::string> paths;
    if (!ReadExportedTables(kinds, tables, lines, paths)) return 1;
    // The table choice names every item table, so it comes with the whole set only.
    bool withChoice = kinds.empty();

    if (!out.empty()) {
        for (const FoundryDocument& document : FoundryDocuments(tables, lines, withChoice, foundryVersion)) {
            // Stops at the first failure; documents already written stay in the folder.
            if (!WriteFile(out + "/" + document.fileName, document.json)) return 1;
        }
        return 0;
    }
    // The last case is Foundry without --out, as other formats were turned away above.
    std::string text = format == "roll20"     ? Roll20Commands(tables, lines, withChoice)
                       : format == "obsidian" ? ObsidianNote(tables, lines, withChoice)
                                              : FoundryArray(tables, lines, withChoice, foundryVersion);
    if (WriteAll(STDOUT_FILENO, text.data(), text.size()) != 0) {
        std::cerr << "magicitems-tables: cannot write to standard output\n";
        return 1;
    }
    return 0;
}
