// Standard output gathered into large writes when it is not a terminal or a console, as a
// filter's output is, on every platform that runs the batch commands: the gathering is
// the same, only the sending is each layer's own.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// Whether WriteStandardOutput gathers (a pipe or a file) or sends at once.
void GatherStandardOutput(bool gather);

// Sends all the bytes to standard output with the layer's own system calls, noting why it
// failed for LastStreamError(). Defined by each layer (unix/batch.cpp, windows/batch.cpp).
StreamResult SendToStandardOutput(const void* bytes, std::size_t size);
