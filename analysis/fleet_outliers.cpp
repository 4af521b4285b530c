// analysis/fleet_outliers.cpp: each entry of a fleet against its group's median, and the entries that are slower.
//
// Per size and precision, an entry's minimum time over the median of its
// group's minima is its ratio; a group judges a size only where three or
// more of its entries have a time there. An entry is an outlier at a size
// when its ratio is fleetSlowerMinimum or more above 1 and the fall of its
// throughput below the median's is real by the rule of a drop (FallIsReal):
// larger than twice the spread of the entry's own passes and than the log's
// rounding of both times. The median, of several entries, has no spread of
// its own.
#include <algorithm>

#include "analysis/analysis.h"

namespace {

// GroupFleet leaves the readable entries in `order` group by group, in the
// groups' order: each group's members are read once per size.
void FindMedians(FleetReport* report) {
    const int32_t* members = report->order;
    for (int32_t g = 0; g < report->groupCount; g++) {
        FleetGroup* group = &report->groups[g];
        for (int32_t precision = 0; precision < 2; precision++)
            for (int32_t i = 0; i < sizeCountMax; i++) {
                int32_t count = 0;
                for (int32_t m = 0; m < group->entryCount; m++) {
                    double ms = report->entries[members[m]].minimumMs[precision][i];
                    if (ms > 0.0) report->scratch[count++] = ms;
                }
                group->timed[precision][i] = count;
                group->medianMs[precision][i] = MedianOf(report->scratch, count);
            }
        members += group->entryCount;
    }
}

// Worst first; the entries' order settles a tie.
bool Worse(const FleetOutlier& a, const FleetOutlier& b) {
    if (a.ratio != b.ratio) return a.ratio > b.ratio;
    if (a.entry != b.entry) return a.entry < b.entry;
    if (a.precision != b.precision) return a.precision < b.precision;
    return a.sizeIndex < b.sizeIndex;
}

}  // namespace

bool GroupJudges(const FleetGroup* group, int32_t precision, int32_t sizeIndex) {
    return group->timed[precision][sizeIndex] >= fleetGroupMinimum;
}

bool SlowerThanItsGroup(const SizeFigure* entry, double medianMs) {
    if (!(entry->minimumMs > 0.0) || !(medianMs > 0.0)) return false;
    double ratio = entry->minimumMs / medianMs;
    // Times are logged to three digits: a ratio of exactly 1.10 must not be lost in binary.
    if (ratio < 1.0 + fleetSlowerMinimum - 1e-9) return false;
    SizeFigure median{};
    median.minimumMs = medianMs;
    median.rounding = FieldRounding(medianMs);
    return FallIsReal(1.0 - 1.0 / ratio, entry, &median);
}

double FleetRatio(const FleetReport* report, int32_t entry, int32_t precision, int32_t sizeIndex) {
    const FleetEntry* e = &report->entries[entry];
    const double ms = e->minimumMs[precision][sizeIndex];
    if (e->group < 0 || !(ms > 0.0)) return 0.0;
    const FleetGroup* group = &report->groups[e->group];
    return GroupJudges(group, precision, sizeIndex) ? ms / group->medianMs[precision][sizeIndex] : 0.0;
}

void JudgeFleet(FleetReport* report) {
    GroupFleet(report);
    FindMedians(report);
    report->outlierCount = 0;
    for (int32_t e = 0; e < report->entryCount; e++) {
        FleetEntry* entry = &report->entries[e];
        entry->worstPrecision = -1;
        entry->worstSizeIndex = -1;
        entry->worstRatio = 0.0;
        if (entry->group < 0) continue;
        const FleetGroup* group = &report->groups[entry->group];
        for (int32_t precision = 0; precision < 2; precision++)
            for (int32_t i = 0; i < sizeCountMax; i++) {
                const double ratio = FleetRatio(report, e, precision, i);
                if (ratio == 0.0) continue;
                if (ratio > entry->worstRatio) {
                    entry->worstRatio = ratio;
                    entry->worstPrecision = precision;
                    entry->worstSizeIndex = i;
                }
                const SizeFigure size = FleetSizeFigure(entry, precision, i);
                if (SlowerThanItsGroup(&size, group->medianMs[precision][i]))
                    report->outliers[report->outlierCount++] = FleetOutlier{e, precision, i, ratio};
            }
    }
    std::sort(report->outliers, report->outliers + report->outlierCount, Worse);
}
