// analysis/drops.cpp: the drops of throughput that are real, and the cache level each one leaves or lies inside.
//
// From one size to the next a drop is real when the throughput falls by at
// least dropFallMinimum, by more than the noise of both sizes and than the
// log's rounding can explain, and the following size does not undo it (it
// is not back nearer the throughput before the fall than after it). The
// last size has no following size and is judged on the rest.
#include <cmath>

#include "analysis/analysis.h"

namespace {

// The level a drop from `before` to `after` leaves: the one whose nominal
// capacity holds the working set before and not the one after, else the
// nearest whose capacity does so within one ladder size of them.
// levelUnknown when none does.
int32_t LevelLeft(const CacheAnalysis* analysis, int32_t precision, const SizeFigure* before, const SizeFigure* after) {
    const int64_t low = before->workingSetBytes, high = after->workingSetBytes;
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        const LevelFigures& level = analysis->levels[k];
        if (level.bytes >= low && level.bytes < high) return level.level;
    }
    const int64_t wideLow = WorkingSetBytes(precision, before->sizeIndex - 1);
    const int64_t wideHigh = WorkingSetBytes(precision, after->sizeIndex + 1);
    int32_t nearest = levelUnknown;
    double nearestDistance = 0.0;
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        const LevelFigures& level = analysis->levels[k];
        if (level.bytes < wideLow || level.bytes >= wideHigh) continue;
        double distance = OctavesApart(level.bytes, level.bytes, low, high);
        if (nearest == levelUnknown || distance < nearestDistance) {
            nearest = level.level;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace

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
            if (!analysis->cachesKnown || analysis->levelCount == 0) continue;
            drop->outgrown = LevelLeft(analysis, precision, before, after);
            // Inside: the smallest level that holds the drop's working set, never one below it.
            if (drop->outgrown == levelUnknown) drop->inside = after->level;
        }
    }
}
