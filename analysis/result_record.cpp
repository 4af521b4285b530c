// analysis/result_record.cpp: a run or a logged entry made one record, with its analysis; the two builders.
//
// These are the only readers, for a report, of the shared records after a
// run and of a log entry: what a report shows is in the record.
#include <cstdio>

#include "analysis/analysis.h"
#include "platform/platform.h"

namespace {

// The times of both tables (ms per K of each pass) as milliseconds of one
// transform, with each size's minimum and its MFLOPS.
void TakeTimes(ResultRecord* record, const double sp[sizeCountMax][tableColumns],
               const double dp[sizeCountMax][tableColumns]) {
    const double(*tables[2])[tableColumns] = {sp, dp};
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t i = 0; i < sizeCountMax; i++) {
            for (int32_t j = 0; j < tableColumns; j++)
                record->passMs[precision][i][j] = tables[precision][i][j] * SizeKOf(i);
            const double perK = SizeMinimumOf(tables[precision], i, record->passes);
            record->minimumMsPerK[precision][i] = perK;
            record->minimumMs[precision][i] = perK * SizeKOf(i);
            record->mflops[precision][i] = Mflops(i, record->minimumMs[precision][i]);
        }
}

void TakeProbe(ResultRecord* record, const RecordProbe* probe) {
    record->probed = probe && probe->curve;
    if (record->probed) record->probeCurve = *probe->curve;
    snprintf(record->probeAbsent, sizeof record->probeAbsent, "%s",
             probe && !probe->curve && probe->absent ? probe->absent : "");
}

// The analysis against the caches of `processor`, or against none (-1).
void Analyse(ResultRecord* record, int32_t processor) {
    record->cacheProcessor = processor;
    if (processor < 0) {
        AnalyseRecord(record, nullptr, 0);
        return;
    }
    PlatformCache caches[platformCacheMax];
    int32_t count = PlatformReadCaches(nullptr, processor, caches, platformCacheMax);
    AnalyseRecord(record, caches, count);
}

}  // namespace

void RecordOfRun(ResultRecord* record, int32_t completed, int32_t cacheProcessor, const RecordProbe* probe) {
    *record = ResultRecord{};
    record->readable = 1;
    record->completed = completed;
    record->cutFrom = -1;
    snprintf(record->versionText, sizeof record->versionText, "%s", ProgramVersionLabel());
    snprintf(record->startText, sizeof record->startText, "%s", resultsTable.runStartText);
    snprintf(record->endText, sizeof record->endText, "%s", resultsTable.dateTimeText);
    snprintf(record->windowsText, sizeof record->windowsText, "%s", systemSummary.windowsText);
    snprintf(record->cpuText, sizeof record->cpuText, "%s", systemSummary.cpuText);
    snprintf(record->memoryText, sizeof record->memoryText, "%s", systemSummary.memoryText);
    record->memoryKB = systemSummary.memoryKB;
    record->mhz = systemSummary.mhz;
    record->sse = simdChoice.useSse != 0;
    record->sse2 = simdChoice.useSse2 != 0;
    record->amd3dNow = simdChoice.use3dNow != 0;
    record->cpu = -1;
    record->passes = runSettings.passes;
    record->minSizeIndex = runSettings.minSizeIndex;
    record->maxSizeIndex = runSettings.maxSizeIndex;
    record->maxSeconds = runSettings.maxSeconds;
    TakeTimes(record, resultsTable.sp, resultsTable.dp);
    // The log has the check lines of a completed run up to 1024K only.
    record->checksLogged = completed && runSettings.maxSizeIndex == sizeCountMax - 1;
    snprintf(record->spCheckText, sizeof record->spCheckText, "%s", resultsTable.spCheckText);
    snprintf(record->dpCheckText, sizeof record->dpCheckText, "%s", resultsTable.dpCheckText);
    record->noiseRead = 1;
    record->noise = runNoise;
    TakeProbe(record, probe);
    Analyse(record, cacheProcessor);
}

void RecordOfLogEntry(ResultRecord* record, const LogEntry* entry, int32_t cacheProcessor, const RecordProbe* probe) {
    *record = ResultRecord{};
    record->logged = 1;
    record->readable = entry->readable;
    record->completed = entry->cutFrom < 0;
    record->entryNumber = entry->number;
    record->cutFrom = entry->cutFrom;
    snprintf(record->versionText, sizeof record->versionText, "%s", entry->versionText);
    snprintf(record->startText, sizeof record->startText, "%s", entry->dateTimeText);
    snprintf(record->windowsText, sizeof record->windowsText, "%s", entry->windowsText);
    snprintf(record->cpuText, sizeof record->cpuText, "%s", entry->cpuText);
    snprintf(record->memoryText, sizeof record->memoryText, "%s", entry->memoryText);
    record->memoryKB = entry->settings.memoryKB;
    record->cpu = -1;
    record->passes = entry->settings.passes;
    record->minSizeIndex = entry->settings.minSizeIndex;
    record->maxSizeIndex = entry->settings.maxSizeIndex;
    record->maxSeconds = entry->settings.maxSeconds;
    TakeTimes(record, entry->sp, entry->dp);
    TakeProbe(record, probe);
    Analyse(record, cacheProcessor);
}

void NoteThisProcessor(ResultRecord* record, const char* thisCpuText) {
    snprintf(record->thisCpuText, sizeof record->thisCpuText, "%s", thisCpuText);
    FleetProcessor entry, here;
    ReadProcessorLine(record->cpuText, &entry);
    ReadProcessorLine(thisCpuText, &here);
    // The fleet's processor key, whose clock is left out: measured, it differs from run to run.
    record->otherProcessor = CompareFleetProcessors(&entry, "", &here, "") != 0;
}
