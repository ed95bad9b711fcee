// The keys of the PC keyboard that the program can be given, as data: each key once, with
// the byte sequences a terminal sends for it and the name a browser gives it. The
// terminal's key decoder and the page's key map are both made from this one table, so
// that a key added here works on both.
#pragma once

#include <string_view>

struct KeyTableEntry {
    int key;              // as NextKey delivers it (key_codes.h)
    const char* webName;  // the browser's KeyboardEvent.key for it
    // What terminals send for it, up to four forms; unused forms are empty. A CSI
    // sequence ending in a letter stands for its form with a parameter of 1 too.
    const char* sequences[4];
};

extern const KeyTableEntry KeyTable[];
extern const int KeyTableSize;

// The key a whole sequence gives, or 0 when the table has none for it.
int KeyForSequence(std::string_view sequence);
