/*
 * Builds the note in a std::string, which may allocate memory as a signal handler must not, then
 * copies it into the fixed array.
 */
#include "platform/shared/missing_table_note.h"

#include <algorithm>

#include "platform/shared/table_folder_names.h"

char MissingTableNote[1024];
volatile std::sig_atomic_t MissingTableNoteLength = 0;

std::size_t ComposeMissingTableNote(const char* name, const std::vector<std::string>& folders,
                                    const std::vector<std::string>& unreadable) {
    std::string note = std::string("magicitems: ") + name;
    if (unreadable.empty()) {
        note += " is in none of the table folders:";
        AppendFolderNames(folders, note);
    } else {
        note += ":";
        AppendFolderNames(unreadable, note);
        note += " could not be read, and the table is in none of the other folders:";
        std::vector<std::string> others;
        for (const std::string& folder : folders) {
            if (std::find(unreadable.begin(), unreadable.end(), folder) == unreadable.end()) {
                others.push_back(folder);
            }
        }
        AppendFolderNames(others, note);
    }
    note += "\n";
    // A longer note keeps its first 1020 bytes; the three dots and the line end bring it to
    // exactly 1024.
    if (note.size() > sizeof MissingTableNote) note = note.substr(0, sizeof MissingTableNote - 4) + "...\n";
    // copy() adds no terminating 0, so the returned length alone marks the end.
    return note.copy(MissingTableNote, note.size());
}
