// probe/doubtful.cpp: the points of a latency curve to measure again: slower than a larger set just after them.
//
// A larger working set never makes a dependent load faster: it holds
// everything the smaller one did and more. A point more than
// probeDoubtfulShare slower than one of the next octave's sizes was slowed
// in each of its repeats: a disturbance that lasted longer than the round
// between them (a sibling thread on this core, the hypervisor). Its
// repeats agreed on a slow figure, and the minimum over them cannot mend
// it; only measuring it again can. The share lies well above the few
// percent a level's latency moves inside it, and below the factor of two
// between levels, so a step is never taken for a doubtful point.
#include <algorithm>

#include "probe/probe.h"

int32_t DoubtfulPoints(const double* latencyNs, int32_t count, int32_t considered, int32_t perOctave,
                       int32_t* doubtful) {
    int32_t found = 0;
    for (int32_t k = 0; k < std::min(count, considered); k++) {
        if (latencyNs[k] <= 0.0) continue;
        const int32_t end = std::min(count, k + 1 + perOctave);
        for (int32_t j = k + 1; j < end; j++)
            if (latencyNs[j] > 0.0 && latencyNs[k] > (1.0 + probeDoubtfulShare) * latencyNs[j]) {
                doubtful[found++] = k;
                break;
            }
    }
    return found;
}
