// The folders of the table search as the note for a missing table names them, on every
// platform.
#pragma once

#include <string>
#include <vector>

// Appends the folders to `note`, each once however often it is searched, separated by
// commas after a space, the current folder in words.
void AppendFolderNames(const std::vector<std::string>& folders, std::string& note);
