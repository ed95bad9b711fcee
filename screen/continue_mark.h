// The continue mark "<CR>" at (75, 23): typed where the program waits for any key before
// it goes on, and erased once the entry that showed it is done.
#pragma once

// Types the mark and waits for a key, which is left in LastKey.
void WaitAtContinueMark();
// Writes four spaces over the mark and ends the line.
void EraseContinueMark();
