// A vertical menu of fixed texts, one entry a row, the chosen one in white on red; the
// main menu and the output menu are both drawn and walked this way.
#pragma once

// Writes every entry in white on black, then the entry `choice` (1 to count) again in
// white on red, each followed by a line end.
void DrawMenu(int column, int firstRow, const char* const* texts, int count, int choice);
// Up and Down move the choice with wrap-around; other keys leave it.
int MovedChoice(int choice, int count, int key);
