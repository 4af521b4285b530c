// platform/linux/clock.cpp: the performance counter (CLOCK_MONOTONIC in nanoseconds) and ctime.
#include <cstring>
#include <ctime>

#include "platform/platform.h"

int64_t PlatformCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t PlatformCounterFrequency() { return 1000000000; }

void PlatformCtime(char out[26]) {
    time_t now = time(nullptr);
    // ctime_r fails only for years past 9999; keep the 24 + 1 + 1 shape then.
    if (ctime_r(&now, out) == nullptr) memcpy(out, "??? ??? ?? ??:??:?? ????\n", 26);
}
