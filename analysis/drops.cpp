// analysis/drops.cpp: the drops of throughput that are real, before their causes are judged.
//
// From one size to the next a drop is real when the throughput falls by at
// least dropFallMinimum, by more than the noise of both sizes and than the
// rounding of their times (the timer's, or the log's) can explain, and the following size does not undo it (it
// is not back nearer the throughput before the fall than after it). The
// last size has no following size and is judged on the rest.
#include <cmath>

#include "analysis/analysis.h"

bool FallIsReal(double fall, const SizeFigure* a, const SizeFigure* b) {
    return fall > 2.0 * a->spread && fall > 2.0 * b->spread && fall > a->rounding + b->rounding;
}

void FindDrops(CacheAnalysis* analysis) {
    analysis->dropCount = 0;
    for (int32_t precision = 0; precision < 2; precision++) {
        const SizeFigure* sizes = analysis->sizes[precision];
        const int32_t count = analysis->sizeCount[precision];
        for (int32_t k = 1; k < count; k++) {
            const SizeFigure* before = &sizes[k - 1];
            const SizeFigure* after = &sizes[k];
            if (!(before->mflops > 0.0) || !(after->mflops > 0.0)) continue;  // a size without a time has no drop
            double fall = 1.0 - after->mflops / before->mflops;
            // MFLOPS are given to 0.1: a fall of exactly 10% must not be lost in binary.
            if (fall < dropFallMinimum - 1e-9 || !FallIsReal(fall, before, after)) continue;
            if (k + 1 < count && sizes[k + 1].mflops > 0.0) {
                double next = sizes[k + 1].mflops;
                if (std::fabs(next - before->mflops) < std::fabs(next - after->mflops)) continue;  // undone
            }
            Drop* drop = &analysis->drops[analysis->dropCount++];
            *drop = Drop{};
            drop->precision = precision;
            drop->sizeIndex = after->sizeIndex;
            drop->sizeK = after->sizeK;
            drop->workingSetBytes = after->workingSetBytes;
            drop->mflopsBefore = before->mflops;
            drop->mflopsAfter = after->mflops;
            drop->fallPercent = fall * 100.0;
            drop->outgrown = levelUnknown;
            drop->inside = levelUnknown;
        }
    }
}
