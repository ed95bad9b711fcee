// The tables written for the virtual tabletops and notes where a game master keeps a
// game: Foundry Virtual Tabletop's RollTable documents that roll through, one per table
// (the sources of the module's compendium pack), Roll20's TableExport commands and an
// Obsidian note of Dice Roller lookup tables.
#pragma once

#include <string>
#include <vector>

#include "tabletool/table_odds.h"

// Whether the export is one of these (--format roll20 or obsidian, or foundry with --out
// or --foundry-version); the rest stays with ExportCommand.
bool IsVttExport(const std::vector<std::string>& arguments);
// magicitems-tables export --format foundry|roll20|obsidian [--out DIR]
// [--foundry-version 12|13] [--kind K]... [DIR]: returns the exit status.
int VttExportCommand(const std::vector<std::string>& arguments);

// One document of a Foundry export: the file name it is written under and its JSON.
struct FoundryDocument {
    std::string fileName;
    std::string json;
};
// The RollTable documents in `version`'s model (12: results with text; 13: name,
// description and documentUuid), each with its _id and the _key the pack compiler needs.
// `withChoice` adds the table choice; the bonus and named weapon tables come with the
// tables that link them.
std::vector<FoundryDocument> FoundryDocuments(const std::vector<int>& tables, const TableLines& lines,
                                              bool withChoice, int version);
// The same documents as one JSON array.
std::string FoundryArray(const std::vector<int>& tables, const TableLines& lines, bool withChoice, int version);

std::string Roll20Commands(const std::vector<int>& tables, const TableLines& lines, bool withChoice);
std::string ObsidianNote(const std::vector<int>& tables, const TableLines& lines, bool withChoice);

// The Foundry compendium the documents link into: the module's id and its pack's name.
constexpr const char* FoundryModuleId = "magicitems";
constexpr const char* FoundryPackName = "magic-item-tables";
// The build of version 13 the documents are checked against, the one the module's
// manifest names as verified (Foundry's documented TableResult model of that version).
constexpr const char* FoundryVerifiedVersion = "13.351";
