// Main menu entry 2: how many items, where to, then the items one after another.
#pragma once

extern int ItemsToGenerate;
extern int ItemNumber;

void GenerationRun();
void GenerateOneItem();
