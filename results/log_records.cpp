// results/log_records.cpp: a log entry in the shared records, as Load leaves it, and the settings a reading starts from.
#include <cstdio>

#include "results/results.h"

LogSettings LogSettingsOfRecords() {
    return LogSettings{runSettings.passes,       runSettings.maxPasses,  runSettings.minSizeIndex,
                       runSettings.maxSizeIndex, runSettings.maxSeconds, systemSummary.memoryKB};
}

void PutLogEntry(const LogEntry* entry) {
    // The columns a run or an entry may fill are the entry's (0.0 beyond its
    // range and passes); the rest of a row is left as it was.
    for (int32_t i = 0; i < runSettings.sizeCount && i < sizeCountMax; i++)
        for (int32_t j = 0; j < runSettings.maxPasses && j < tableColumns; j++) {
            resultsTable.sp[i][j] = entry->sp[i][j];
            resultsTable.dp[i][j] = entry->dp[i][j];
        }
    snprintf(resultsTable.versionText, sizeof resultsTable.versionText, "%s", entry->versionText);
    snprintf(resultsTable.dateTimeText, sizeof resultsTable.dateTimeText, "%s", entry->dateTimeText);
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", entry->windowsText);
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", entry->cpuText);
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s", entry->memoryText);
    systemSummary.memoryKB = entry->settings.memoryKB;
    runSettings.passes = entry->settings.passes;
    runSettings.minSizeIndex = entry->settings.minSizeIndex;
    runSettings.maxSizeIndex = entry->settings.maxSizeIndex;
    runSettings.maxSeconds = entry->settings.maxSeconds;
    runState.loadedFromLog = 1;
    compareSet.versionB = entry->versionNumber;
}
