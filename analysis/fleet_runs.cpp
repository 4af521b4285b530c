// analysis/fleet_runs.cpp: which runs of a fleet are slower than their group, and which nodes.
//
// An outlier at one size alone is often the machine's noise: on a shared
// machine a healthy node is named at one size now and then, beside a slowed
// one named at many. So a run is judged slower only where it is an outlier
// at fleetSlowerSizesMinimum sizes or more; at one size it is listed and
// not judged. A node that ran several times (an array, repeated jobs) is
// judged over its runs: an outlier when more than half of them are slower.
#include "analysis/analysis.h"

void JudgeFleetRuns(const FleetReport* report, FleetRunVerdict* runs) {
    for (int32_t e = 0; e < report->entryCount; e++) runs[e] = FleetRunVerdict{0, -1};
    // The outliers come worst first: an entry's first is its worst.
    for (int32_t k = 0; k < report->outlierCount; k++) {
        FleetRunVerdict* run = &runs[report->outliers[k].entry];
        if (run->worstOutlier < 0) run->worstOutlier = k;
        run->slowerSizes++;
    }
}

bool IsSlowerRun(const FleetRunVerdict* run) { return run->slowerSizes >= fleetSlowerSizesMinimum; }

void JudgeFleetNodes(const FleetReport* report, const FleetRunVerdict* runs, const int32_t* nodeOfEntry,
                     int32_t nodeCount, FleetNodeVerdict* nodes) {
    for (int32_t n = 0; n < nodeCount; n++) nodes[n] = FleetNodeVerdict{0, 0, 0, -1, -1, 0};
    for (int32_t e = 0; e < report->entryCount; e++) {
        const int32_t n = nodeOfEntry[e];
        // A run of no group, or of one too small to judge it at any size, says nothing of its node.
        if (n < 0 || report->entries[e].worstPrecision < 0) continue;
        FleetNodeVerdict* node = &nodes[n];
        node->runs++;
        const FleetRunVerdict* run = &runs[e];
        if (run->worstOutlier < 0) continue;
        int32_t* worst = IsSlowerRun(run) ? &node->worstSlower : &node->worstOneSize;
        if (*worst < 0 || run->worstOutlier < *worst) *worst = run->worstOutlier;
        if (IsSlowerRun(run))
            node->slowerRuns++;
        else
            node->oneSizeRuns++;
    }
    for (int32_t n = 0; n < nodeCount; n++) nodes[n].outlier = 2 * nodes[n].slowerRuns > nodes[n].runs;
}
