#include "items/generation_run.h"

int ItemsToGenerate = 0;
int ItemNumber = 0;

void GenerationRun() {}
void GenerateOneItem() {}
