// The program from start-up to its farewell, on whatever platform `Platform` holds.
#pragma once

void StartUp();
void MainLoop();
// Types the farewell and ends the program with status 0; does not return.
void ExitSequence();
// All three in order.
void RunProgram();

