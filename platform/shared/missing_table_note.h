// The note for a table found in none of the folders: made when the search fails, written
// only on the way out, perhaps from a signal handler (Unix) or the console's control
// handler thread (Windows), which must not build it. Each platform's search puts its own
// fence between the note and its length: the length is stored last, so that the note is
// never seen half made.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

extern char MissingTableNote[1024];
// 0 when the last table asked for was found.
extern volatile std::sig_atomic_t MissingTableNoteLength;

// Writes the note for `name` into MissingTableNote and returns its length, for the caller
// to store in MissingTableNoteLength after its fence. A folder that could not be read may
// hold the table: said first, since it is the likely cause, rather than counted among the
// folders that do not have it.
std::size_t ComposeMissingTableNote(const char* name, const std::vector<std::string>& folders,
                                    const std::vector<std::string>& unreadable);
