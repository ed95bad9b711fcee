// Main menu entry 3: intelligent weapons, each a short sheet.
#pragma once

void IntelligentWeaponRun();
