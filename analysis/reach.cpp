// analysis/reach.cpp: each data or unified level's plateau, and how far this run's plateau reached in it.
//
// A level's sizes are those whose working set fits its capacity (the edge
// a probe measured, else its nominal size) but not the level below. Its
// plateau is their median MFLOPS. Its reach is the working set of the last
// size that fits it before the first drop that ends it; with no such drop,
// the largest working set measured that fits it, and when no larger size
// was measured the reach ended with the run's range, not with the cache.
// Only a drop whose cause is the cache (JudgeDrops) out of the level ends
// it: a fall of the driver, of one precision or unexplained is listed, and
// never moves a reach. Both precisions measure the same caches, so the level's effective reach
// is the larger of theirs.
#include <algorithm>

#include "analysis/analysis.h"

namespace {

// The first cache drop of `precision` out of `level`, as an index into the
// precision's sizes; `count` when there is none.
int32_t FirstDropAt(const CacheAnalysis* analysis, int32_t precision, int32_t level) {
    const int32_t count = analysis->sizeCount[precision];
    int32_t first = count;
    for (int32_t d = 0; d < analysis->dropCount; d++) {
        const Drop& drop = analysis->drops[d];
        if (drop.precision != precision || drop.cause != dropCauseCache || drop.outgrown != level) continue;
        for (int32_t k = 0; k < count; k++)
            if (analysis->sizes[precision][k].sizeIndex == drop.sizeIndex) first = std::min(first, k);
    }
    return first;
}

void PrecisionReach(const CacheAnalysis* analysis, int32_t precision, int64_t below, LevelFigures* level) {
    const SizeFigure* sizes = analysis->sizes[precision];
    const int32_t count = analysis->sizeCount[precision];
    const int64_t capacity = LevelCapacity(analysis, level);
    double mflops[sizeCountMax];
    int32_t in = 0;
    for (int32_t k = 0; k < count; k++)
        if (sizes[k].mflops > 0.0 && sizes[k].workingSetBytes > below && sizes[k].workingSetBytes <= capacity)
            mflops[in++] = sizes[k].mflops;
    level->sizesIn[precision] = in;
    level->plateauMflops[precision] = MedianOf(mflops, in);
    level->reachBytes[precision] = 0;
    level->reachAtDrop[precision] = 0;
    level->reachAtRangeEnd[precision] = 0;
    if (in == 0) return;
    const int32_t drop = FirstDropAt(analysis, precision, level->level);
    for (int32_t k = 0; k < drop; k++)
        if (sizes[k].mflops > 0.0 && sizes[k].workingSetBytes <= capacity)
            level->reachBytes[precision] = std::max(level->reachBytes[precision], sizes[k].workingSetBytes);
    level->reachAtDrop[precision] = drop < count && level->reachBytes[precision] > 0;
    int64_t largest = 0;  // the run's range, as far as it has times
    for (int32_t k = 0; k < count; k++)
        if (sizes[k].mflops > 0.0) largest = std::max(largest, sizes[k].workingSetBytes);
    level->reachAtRangeEnd[precision] = !level->reachAtDrop[precision] && largest <= capacity;
}

}  // namespace

void FindLevelFigures(CacheAnalysis* analysis) {
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        LevelFigures* level = &analysis->levels[k];
        const int64_t below = k > 0 ? LevelCapacity(analysis, &analysis->levels[k - 1]) : 0;
        level->effectiveBytes = 0;
        level->effectiveAtDrop = 0;
        level->effectiveAtRangeEnd = 0;
        for (int32_t precision = 0; precision < 2; precision++) {
            PrecisionReach(analysis, precision, below, level);
            if (level->reachBytes[precision] > level->effectiveBytes) {
                level->effectiveBytes = level->reachBytes[precision];
                level->effectiveAtDrop = level->reachAtDrop[precision];
                level->effectiveAtRangeEnd = level->reachAtRangeEnd[precision];
            }
        }
    }
}
