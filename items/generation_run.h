// Main menu entry 2: how many items, where to, then the items one after another.
#pragma once

#include <string_view>

extern int ItemsToGenerate;
extern int ItemNumber;

void GenerationRun();
void GenerateOneItem();

// Types the prompt at (column, 15) and reads a count of 0 to 99 in the two-digit field
// inside its brackets, "[  ]"; an empty field counts 0. Leaves rows 1 to 17 cleared.
int AskHowMany(int column, std::string_view promptText);
// After the count: the output menu, the destination opened, `count` rounds of
// `generateOne` numbered from 1 in ItemNumber, the continue mark erased, the output closed.
// A count of 0 opens and closes nothing.
void RunGenerator(int count, void (*generateOne)());
