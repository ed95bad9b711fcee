// The PC's screen, keyboard, clock, speaker, files and printer in a Windows console.
#pragma once

// Fills `Platform` with the console's implementation and takes over the console.
// Returns false (after its own message) when the program cannot run here.
bool StartWindowsConsole();
