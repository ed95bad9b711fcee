#include <cstdio>

#include "flow/batch.h"

int RunBatch() {
    std::fputs("magicitems: the batch commands are not in this build yet\n", stderr);
    return 1;
}
