#include "flow/program.h"
#include "platform/platform.h"

int main() {
    if (!StartUnixPlatform()) return 1;
    RunProgram();
    return 0;
}
