/*
 * Holds the menu and level choices and resets them together with OutputChoice.
 */
#include "flow/program_state.h"

#include "items/item_output.h"

int MenuChoice = 1;
int Level = 1;

void SetStateDefaults() {
    MenuChoice = 1;
    Level = 1;
    OutputChoice = OutputToScreen;
}
