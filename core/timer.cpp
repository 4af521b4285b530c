// core/timer.cpp: the interval timer on the performance counter, and the date text.
#include <cstring>

#include "core/core.h"

void StartTimer() { runState.timerStart = PlatformCounter(); }

double StopTimer() {
    int64_t elapsed = PlatformCounter() - runState.timerStart;
    runState.lastSeconds = static_cast<double>(elapsed) / static_cast<double>(PlatformCounterFrequency());
    return runState.lastSeconds;
}

void RefreshDateTime() {
    char text[26];
    PlatformCtime(text);
    memcpy(resultsTable.dateTimeText, text, sizeof text);
}
