// The tables in words: what each one is, where it is read from and how often the item
// roll reads it, and the kinds a game master can ask for.
#pragma once

#include <string>
#include <vector>

// magicitems-tables list [DIR]: returns the exit status.
int ListCommand(const std::vector<std::string>& arguments);
// magicitems-tables kinds [DIR]: the kinds one a line, for a shell's completion too.
int KindsCommand(const std::vector<std::string>& arguments);
