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
#include "tabletool/export_vtt.h"
#include "tabletool/table_codec.h"

namespace {

int Usage(const std::string& message) {
    std::cerr << "magicitems-tables: " << message << "\n"
              << "Try 'magicitems-tables --help'.\n";
    return 2;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "--name VALUE" or "--name=VALUE" at arguments[i], moving i past VALUE. 0 when taken,
// -1 when it is no such option, else the exit status of a usage error.
int TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name, std::string& value) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) return Usage(name + " needs a value");
        value = arguments[++i];
        return 0;
    }
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        if (value.empty()) return Usage(name + " needs a value");
        return 0;
    }
    return -1;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "magicitems-tables: cannot create " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::cerr << "magicitems-tables: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

bool IsVttExport(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") break;
        if (argument == "--out" || argument.rfind("--out=", 0) == 0 || argument == "--foundry-version" ||
            argument.rfind("--foundry-version=", 0) == 0) {
            return true;
        }
        std::string format = argument == "--format" && i + 1 < arguments.size() ? arguments[i + 1]
                             : argument.rfind("--format=", 0) == 0          ? argument.substr(9)
                                                                             : "";
        if (format == "roll20" || format == "obsidian") return true;
    }
    return false;
}

int VttExportCommand(const std::vector<std::string>& arguments) {
    std::string format, folder, out, version;
    std::vector<std::string> kinds;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded) {
            int taken = TakeKindArgument(arguments, i, kinds);
            if (taken < 0) taken = TakeValue(arguments, i, "--format", format);
            if (taken < 0) taken = TakeValue(arguments, i, "--out", out);
            if (taken < 0) taken = TakeValue(arguments, i, "--foundry-version", version);
            if (taken > 0) return taken;
            if (taken == 0) continue;
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            if (argument.size() > 1 && argument[0] == '-') return Usage("unknown option " + argument);
        }
        if (!folder.empty()) return Usage("export takes one folder");
        folder = argument;
    }
    if (format != "foundry" && format != "roll20" && format != "obsidian") {
        return Usage(format.empty() ? "export needs --format"
                                    : "--format '" + format + "': it is markdown, csv, foundry, roll20 or obsidian");
    }
    if (format != "foundry" && (!out.empty() || !version.empty())) {
        return Usage("--out and --foundry-version are for --format foundry");
    }
    // One file per table is for Foundry's Import Data and the module's pack, which are
    // version 13's; the single array keeps the model it has always had unless asked.
    int foundryVersion = out.empty() ? 12 : 13;
    if (version == "12" || version == "13") {
        foundryVersion = version[1] - '0' + 10;
    } else if (!version.empty()) {
        return Usage("--foundry-version '" + version + "': it is 12 or 13");
    }
    if (!out.empty() && !IsFolder(out)) return Usage("--out '" + out + "': no such folder");
    if (!folder.empty()) {
        if (!IsFolder(folder)) return Usage("'" + folder + "': no such folder");
        AddTablesFolder(folder.c_str());
    }
    if (!LoadCatalogue()) return 1;
    if (int status = CheckKinds(kinds); status != 0) return status;

    std::vector<int> tables;
    for (int table : TableNumbersToCheck()) {
        if (TableOfKinds(table, kinds)) tables.push_back(table);
    }
    TableLines lines;
    std::map<int, std::string> paths;
    if (!ReadTablesAlongSearch(tables, lines, paths)) return 1;
    // The table choice names every item table, so it comes with the whole set only.
    bool withChoice = kinds.empty();

    if (!out.empty()) {
        for (const FoundryDocument& document : FoundryDocuments(tables, lines, withChoice, foundryVersion)) {
            if (!WriteFile(out + "/" + document.fileName, document.json)) return 1;
        }
        return 0;
    }
    std::string text = format == "roll20"     ? Roll20Commands(tables, lines, withChoice)
                       : format == "obsidian" ? ObsidianNote(tables, lines, withChoice)
                                              : FoundryArray(tables, lines, withChoice, foundryVersion);
    if (WriteAll(STDOUT_FILENO, text.data(), text.size()) != 0) {
        std::cerr << "magicitems-tables: cannot write to standard output\n";
        return 1;
    }
    return 0;
}
