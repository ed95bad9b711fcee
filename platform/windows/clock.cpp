// The time of day for the random seed, with hundredths of a second as the PC's clock
// gave them.
#include "platform/windows/console.h"

void WinTimeOfDay(int* hour, int* minute, int* second, int* hundredths) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    *hour = now.wHour;
    *minute = now.wMinute;
    *second = now.wSecond;
    *hundredths = now.wMilliseconds / 10;
}
