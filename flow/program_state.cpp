#include "flow/program_state.h"

int MenuChoice = 1;
int Level = 1;
int OutputChoice = 1;

void SetStateDefaults() {
    MenuChoice = 1;
    Level = 1;
    OutputChoice = 1;
}
