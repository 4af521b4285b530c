// app/batch/cache_steps.cpp: each size's working set and cache level, and the steps in its times.
#include "app/batch/batch.h"
#include "core/core.h"
#include "fft/fft.h"

// Compares each size with the one just before it, so the list must be in rising order of size;
// fewer than two sizes give no steps.
QList<CacheStep> FindCacheSteps(const QList<SizeFigure>& sizes, int precision) {
    QList<CacheStep> steps;
    for (qsizetype i = 1; i < sizes.size(); i++) {
        const SizeFigure& before = sizes[i - 1];
        const SizeFigure& at = sizes[i];
        if (before.msPerK <= 0.0 || at.msPerK <= 0.0) continue;  // a size without a time has no step
        double ratio = at.msPerK / before.msPerK;
        // The log's fields are decimals: 9.729 over 8.460 is 15% though not in binary.
        if (ratio < stepRatio - 1e-9) continue;
        CacheStep step;
        step.precision = precision;
        step.sizeK = at.sizeK;
        step.ratio = ratio;
        // A cache is named as outgrown only if the level changed and the smaller size was held by
        // one; otherwise the step keeps its default.
        if (at.level != before.level && before.level > levelMemory) step.outgrown = before.level;
        steps << step;
    }
    return steps;
}

namespace {

// Size index i has 2^(i+10) points.
qint64 WorkingSetBytes(int precision, int32_t sizeIndex) {
    // Index 0 is thus 1024 points, the 1K size, and index 3 is 8192.
    const int32_t m = sizeIndex + 10;
    return (precision == 0 ? CountWorkingSetSP(m) : CountWorkingSetDP(m)).totalBytes;
}

}  // namespace

// Reads the global results table and run settings as they stand at the call, so the results must
// be in place first.
CacheReport BuildCacheReport(const QList<CacheLevel>& caches, int processor) {
    CacheReport report;
    report.processor = processor;
    report.fromLog = runState.loadedFromLog != 0;
    report.caches = caches;
    for (int precision = 0; precision < 2; precision++) {
        const double(*table)[tableColumns] = precision == 0 ? resultsTable.sp : resultsTable.dp;
        for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++) {
            SizeFigure size;
            size.sizeK = runSettings.sizeK[i];
            size.msPerK = SizeMinimum(table, i);
            size.workingSetBytes = WorkingSetBytes(precision, i);
            size.level = HoldingLevel(caches, size.workingSetBytes);
            report.sizes[precision] << size;
        }
        // The size just below the range was not measured, but its level follows from its working
        // set alone. At index 0 there is none below.
        const int32_t below = runSettings.minSizeIndex - 1;
        if (below >= 0) report.levelBefore[precision] = HoldingLevel(caches, WorkingSetBytes(precision, below));
        report.steps << FindCacheSteps(report.sizes[precision], precision);
    }
    return report;
}
