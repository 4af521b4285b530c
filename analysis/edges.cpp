// analysis/edges.cpp: the steps between a probe's plateaus, each at the middle of its rise on a log scale.
//
// A step's edge is the interval between the two adjacent sizes where the
// latency first crosses the geometric mean of the plateau below and the
// plateau above, searched from the lower plateau's last size. A gradual
// rise before the step (a level's ways filling) stays below that mean, and
// so does not move the edge.
#include <cmath>

#include "analysis/analysis.h"

void FindSteps(const ProbeCurve* curve, ProbeFindings* findings) {
    findings->stepCount = 0;
    for (int32_t k = 0; k + 1 < findings->plateauCount; k++) {
        const LatencyPlateau& below = findings->plateaus[k];
        const LatencyPlateau& above = findings->plateaus[k + 1];
        const double middle = std::sqrt(below.latencyNs * above.latencyNs);
        int32_t at = below.last;
        while (at + 1 < above.first && curve->points[at + 1].latencyNs < middle) at++;
        ProbeStep* step = &findings->steps[findings->stepCount++];
        *step = ProbeStep{};
        step->below = k;
        step->edgeBytes[0] = curve->points[at].bytes;
        step->edgeBytes[1] = curve->points[at + 1].bytes;
        step->level = levelUnknown;
    }
}
