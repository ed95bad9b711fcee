// The batch rolls as one Foundry Virtual Tabletop JournalEntry document, for Import Data:
// a text page holding the run's items, counts and weapon sheets as HTML, with the seed
// that rolls them again. Kept up as the run goes and written whole at its end.
#pragma once

#include <string>

// Starts the document afresh for a run of `command` ("items 5", "hoard 9").
void StartFoundryJournal(const std::string& command);
// The item just rolled, the weapon just rolled and its sheet, a level's count.
void AddFoundryItem();
void AddFoundryWeapon();
void AddFoundryItemCount(int level, int count);
// The whole document as JSON, with its line end.
std::string FoundryJournal();
