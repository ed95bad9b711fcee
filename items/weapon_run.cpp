#include "items/weapon_run.h"

void IntelligentWeaponRun() {}
