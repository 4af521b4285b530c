// analysis/causes.cpp: why each drop happened: a cache left, the blocked driver, the precision, or unexplained.
//
// The causes are tried in this order:
// - cache: a level's edge (the interval a probe measured, or without a
//   probe its nominal size) overlaps the drop's working sets (before,
//   after], or lies within one ladder step below them, since a curve of
//   doublings places an edge no closer than one step; the drop leaves the
//   level whose edge is nearest;
// - driver: from the last size of the plain driver to the first of the
//   blocked one, with no edge between them;
// - precision: the other precision crosses working sets that overlap these
//   by half an octave or more and falls less than dropFallMinimum there,
//   so the caches cannot be why;
// - unexplained: none of these, lying inside the level that holds the
//   working set after it.
// With fewer than dropPassesLeast timed passes a size has no spread to
// tell a fall from noise, and no drop of it is judged.
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "fft/fft.h"

namespace {

const SizeFigure* FigureOf(const CacheAnalysis* analysis, int32_t precision, int32_t sizeIndex) {
    for (int32_t k = 0; k < analysis->sizeCount[precision]; k++)
        if (analysis->sizes[precision][k].sizeIndex == sizeIndex) return &analysis->sizes[precision][k];
    return nullptr;
}

// The level whose edge explains a drop from `before` to `after`, or levelUnknown.
int32_t LevelLeft(const CacheAnalysis* analysis, int32_t precision, const SizeFigure* before, const SizeFigure* after) {
    const int64_t low = WorkingSetBytes(precision, before->sizeIndex - 1), high = after->workingSetBytes;
    int32_t nearest = levelUnknown;
    double nearestDistance = 0.0;
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        const LevelFigures& level = analysis->levels[k];
        const int64_t edgeLow = analysis->probed ? level.edgeBytes[0] : level.bytes;
        const int64_t edgeHigh = analysis->probed ? level.edgeBytes[1] : level.bytes;
        if (edgeHigh <= 0 || edgeHigh <= low || edgeLow > high) continue;  // a level a probe did not find has none
        const double distance = OctavesApart(edgeLow, edgeHigh, before->workingSetBytes + 1, high);
        if (nearest == levelUnknown || distance < nearestDistance) {
            nearest = level.level;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// True when the other precision crosses working sets overlapping (before,
// after] by half an octave or more and falls less than dropFallMinimum there.
bool OtherPrecisionHolds(const CacheAnalysis* analysis, int32_t precision, const SizeFigure* before,
                         const SizeFigure* after) {
    const int32_t other = 1 - precision;
    const SizeFigure* sizes = analysis->sizes[other];
    for (int32_t k = 1; k < analysis->sizeCount[other]; k++) {
        if (!(sizes[k - 1].mflops > 0.0) || !(sizes[k].mflops > 0.0)) continue;
        const double low = static_cast<double>(std::max(before->workingSetBytes, sizes[k - 1].workingSetBytes));
        const double high = static_cast<double>(std::min(after->workingSetBytes, sizes[k].workingSetBytes));
        if (!(high > low) || std::log2(high / low) < 0.5) continue;
        if (1.0 - sizes[k].mflops / sizes[k - 1].mflops < dropFallMinimum - 1e-9) return true;
    }
    return false;
}

}  // namespace

const char* DropCauseName(int32_t cause) {
    switch (cause) {
        case dropCauseCache: return "cache";
        case dropCauseDriver: return "driver";
        case dropCausePrecision: return "precision";
        case dropCauseUnexplained: return "unexplained";
        default: return "";
    }
}

void JudgeDrops(CacheAnalysis* analysis) {
    int32_t passes = 0;
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis->sizeCount[precision]; k++)
            passes = std::max(passes, analysis->sizes[precision][k].passesTimed);
    analysis->dropsUnjudged[0] = '\0';
    if (passes < dropPassesLeast)
        PlatformFormatC(analysis->dropsUnjudged, sizeof analysis->dropsUnjudged,
                        "%d pass%s: a fall cannot be told from noise", passes, passes == 1 ? "" : "es");
    int32_t kept = 0;
    for (int32_t d = 0; d < analysis->dropCount; d++) {
        Drop drop = analysis->drops[d];
        const SizeFigure* after = FigureOf(analysis, drop.precision, drop.sizeIndex);
        const SizeFigure* before = FigureOf(analysis, drop.precision, drop.sizeIndex - 1);
        if (!after || !before || after->passesTimed < dropPassesLeast || before->passesTimed < dropPassesLeast)
            continue;
        drop.outgrown = analysis->cachesKnown ? LevelLeft(analysis, drop.precision, before, after) : levelUnknown;
        drop.inside = levelUnknown;
        if (drop.outgrown != levelUnknown)
            drop.cause = dropCauseCache;
        else if (before->sizeIndex + 10 == plainDriverMaxExponent)
            drop.cause = dropCauseDriver;
        else if (OtherPrecisionHolds(analysis, drop.precision, before, after))
            drop.cause = dropCausePrecision;
        else
            drop.cause = dropCauseUnexplained;
        if (drop.cause != dropCauseCache) drop.inside = after->level;
        analysis->drops[kept++] = drop;
    }
    analysis->dropCount = kept;
}
