// What a batch run says when it stops on a run-time error, on every platform that runs the
// batch commands: the screen that would have shown "Runtime error" is seen by nobody, so
// the number, its words and the table that failed go to standard error.
#pragma once

#include <string>

#include "platform/platform.h"

// Opens the table `name` where the search finds it, with the layer's `openPath`, and keeps
// its name and any failure for the stop's message. One found nowhere is opened as named,
// to fail as it always has. Where each table was found is kept: a batch run reads the same
// thirty files a hundred thousand times, and the search along the folders would cost more
// than the reading.
int OpenBatchTable(const char* name, FileHandle* handle, std::string* foundAt,
                   int (*openPath)(const char* path, FileHandle* handle));
// Keeps a failed read's error number for the stop's message; returns it.
int NoteBatchReadError(int error);
// Forgets where the tables were found (a new run).
void ForgetBatchTables();

// Sends the output gathered so far, then, for a status other than 0, the stop's message to
// standard error. The layer ends the process after it.
void SayBatchStop(int status);

