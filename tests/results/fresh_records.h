// tests/results/fresh_records.h: the shared records as a program has them after start-up, before any load.
#pragma once

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "platform/headless/headless.h"
#include "results/results.h"

// Edition 3, 5 passes over 1K to 1024K, 15 seconds, a workspace of 1024K,
// the log name given, no hooks and no message boxes shown.
inline void FreshRecords(const char* logFileName) {
    programEdition = 3;
    resultsTable = {};
    runState = {};
    systemSummary = {};
    compareSet = {};
    memset(MinTimes, 0, sizeof MinTimes);
    InitRunSettings();
    runSettings.passes = 5;
    runSettings.maxSizeIndex = 10;
    runSettings.maxSeconds = 15;
    runSettings.maxPoints = 1048576;
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", logFileName);
    runHooks = {};
    HeadlessResetMessageBoxes();
}
