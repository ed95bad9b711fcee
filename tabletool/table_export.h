// The tables the program reads, written for a game master's other tools: Markdown for
// notes and wikis, CSV for rollable-table importers, Foundry Virtual Tabletop's
// RollTable documents as JSON.
#pragma once

#include <string>
#include <vector>

// magicitems-tables export --format markdown|csv|foundry [--kind K]... [DIR]: returns
// the exit status.
int ExportCommand(const std::vector<std::string>& arguments);
