/*
 * Turns the bytes a terminal sends into a key by scanning one constant table; KeyForSequence
 * compares whole sequences only, so a prefix or an empty sequence gives 0.
 */
#include "platform/key_table.h"

#include "platform/key_codes.h"

// Forms left out of an entry are null pointers.
const KeyTableEntry KeyTable[] = {
    {KeyUp, "ArrowUp", {"\x1b[A", "\x1bOA"}},
    {KeyDown, "ArrowDown", {"\x1b[B", "\x1bOB"}},
    {KeyRight, "ArrowRight", {"\x1b[C", "\x1bOC"}},
    {KeyLeft, "ArrowLeft", {"\x1b[D", "\x1bOD"}},
    {KeyHome, "Home", {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
    {KeyEnd, "End", {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
    {KeyIns, "Insert", {"\x1b[2~"}},
    {KeyDel, "Delete", {"\x1b[3~"}},
    {KeyPageUp, "PageUp", {"\x1b[5~"}},
    {KeyPageDown, "PageDown", {"\x1b[6~"}},
    {KeyF(1), "F1", {"\x1bOP", "\x1b[11~"}},
    {KeyF(2), "F2", {"\x1bOQ", "\x1b[12~"}},
    {KeyF(3), "F3", {"\x1bOR", "\x1b[13~"}},
    {KeyF(4), "F4", {"\x1bOS", "\x1b[14~"}},
    {KeyF(5), "F5", {"\x1b[15~"}},
    {KeyF(6), "F6", {"\x1b[17~"}},
    {KeyF(7), "F7", {"\x1b[18~"}},
    {KeyF(8), "F8", {"\x1b[19~"}},
    {KeyF(9), "F9", {"\x1b[20~"}},
    {KeyF(10), "F10", {"\x1b[21~"}},
    // Backspace as the terminal's erase character either way it may be set.
    {KeyBackspace, "Backspace", {"\x7f", "\x08"}},
    {KeyTab, "Tab", {"\t"}},
    {KeyEnter, "Enter", {"\r"}},
    // A lone Esc, known by the silence after it, not by a sequence.
    {KeyEsc, "Escape", {}},
};

// Counted here because the header declares the array without a bound, and sizeof needs the full
// definition.
const int KeyTableSize = static_cast<int>(sizeof KeyTable / sizeof KeyTable[0]);

int KeyForSequence(std::string_view sequence) {
    for (const KeyTableEntry& entry : KeyTable) {
        for (const char* form : entry.sequences) {
            // The null test comes first because comparing a string_view with a null pointer is
            // undefined; Escape has four nulls, so a lone "\x1b" matches nothing and gives 0.
            if (form != nullptr && sequence == form) return entry.key;
        }
    }
    return 0;
}
