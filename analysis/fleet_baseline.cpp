// analysis/fleet_baseline.cpp: each group of a fleet against the same group in an earlier round.
//
// A fleet that is slow as a whole has no outlier: every node is as slow as
// its peers. Against a round known to be good it shows: each group's
// median at each size over the median of the earlier round's group of the
// same processor, edition and clock (the grouping's own key: the clocks
// within fleetMhzTolerance). Both groups need fleetGroupMinimum entries,
// and both must judge the size. A size is slower by the rule of an
// outlier (SlowerThanItsGroup), a median having no spread of its own but
// the log's rounding; a group is slower at fleetSlowerSizesMinimum sizes
// or more, as a run is.
#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"

namespace {

bool ClocksMatch(int32_t a, int32_t b) {
    const int32_t low = std::min(a, b), high = std::max(a, b);
    return high <= low * (1.0 + fleetMhzTolerance) + 1e-9;
}

// The baseline's group of the same processor, edition and clock, with enough
// entries: the nearest clock where two match; -1 for none. The groups are
// numbered in the order of processor, edition and lowest clock, so the
// candidates lie side by side.
int32_t MatchingGroup(const FleetGroup* group, const FleetReport* baseline) {
    const FleetGroup* begin = baseline->groups;
    const FleetGroup* end = baseline->groups + baseline->groupCount;
    const FleetGroup* first = std::lower_bound(begin, end, *group, [](const FleetGroup& a, const FleetGroup& b) {
        return CompareFleetProcessors(&a.processor, a.edition, &b.processor, b.edition) < 0;
    });
    int32_t best = -1;
    for (const FleetGroup* g = first; g < end; g++) {
        if (CompareFleetProcessors(&g->processor, g->edition, &group->processor, group->edition) != 0) break;
        if (g->entryCount < fleetGroupMinimum || !ClocksMatch(g->processor.mhz, group->processor.mhz)) continue;
        const int32_t k = static_cast<int32_t>(g - begin);
        if (best < 0 || std::abs(g->processor.mhz - group->processor.mhz) <
                            std::abs(begin[best].processor.mhz - group->processor.mhz))
            best = k;
    }
    return best;
}

}  // namespace

void CompareFleetBaseline(const FleetReport* current, const FleetReport* baseline, FleetBaselineFinding* findings) {
    for (int32_t g = 0; g < current->groupCount; g++) {
        const FleetGroup* group = &current->groups[g];
        FleetBaselineFinding* finding = &findings[g];
        *finding = FleetBaselineFinding{};
        finding->worstPrecision = -1;
        finding->worstSizeIndex = -1;
        finding->baselineGroup = group->entryCount >= fleetGroupMinimum ? MatchingGroup(group, baseline) : -1;
        if (finding->baselineGroup < 0) continue;
        const FleetGroup* earlier = &baseline->groups[finding->baselineGroup];
        for (int32_t precision = 0; precision < 2; precision++)
            for (int32_t i = 0; i < sizeCountMax; i++) {
                if (!GroupJudges(group, precision, i) || !GroupJudges(earlier, precision, i)) continue;
                const double median = group->medianMs[precision][i];
                const double before = earlier->medianMs[precision][i];
                finding->ratio[precision][i] = median / before;
                SizeFigure now{};
                now.minimumMs = median;
                now.rounding = FieldRounding(median);
                if (!SlowerThanItsGroup(&now, before)) continue;
                finding->slower[precision][i] = 1;
                finding->slowerSizes++;
                if (finding->worstPrecision < 0 ||
                    finding->ratio[precision][i] > finding->ratio[finding->worstPrecision][finding->worstSizeIndex]) {
                    finding->worstPrecision = precision;
                    finding->worstSizeIndex = i;
                }
            }
        finding->slowerGroup = finding->slowerSizes >= fleetSlowerSizesMinimum;
    }
}
