// analysis/plateaus.cpp: the plateaus of a probe's latency curve: the flat runs that are the levels of the hierarchy.
//
// A run of sizes is flat when its latencies lie within plateauTolerance of
// the run's median. The probe's repeats agree within 2%, and inside one
// cache the latency moves by a few percent more (associativity,
// translation); 10% is five times the repeats' agreement and far below the
// smallest step between two levels. A size that a neighbour's burst slowed
// in each of its repeats may lie outside: at most plateauStrayShare of a
// run's sizes, never its first or last and never two side by side (a rise
// is several sizes in a row). Runs are found from the smallest size up,
// each as long as it can be. A run is a plateau when it has
// plateauSizesLeast sizes and spans plateauOctavesLeast (a short flat
// stretch inside a rise is no level); the curve's last run needs only the
// sizes, since the probe's range, not a step, ended it. The curve ends
// beyond every cache (at twice the largest), so its last plateauSizesLeast
// sizes stand for memory even where they are not flat, as where the
// neighbours changed this processor's share of a shared cache while they
// were measured. Two neighbouring plateaus whose latencies differ by less
// than levelRatioLeast are one level that rises (a cache's ways filling,
// the translation buffers' reach, a shared cache's share shrinking), and
// become one plateau from the first's smallest size to the second's
// largest: the levels of a hierarchy lie a factor of two apart or more
// (this machine: 1.2, 4, 14 and 140 ns; in cycles, 4 to 5, 12 to 16, 40 to
// 50, hundreds). A plateau's latency and bandwidth are the medians of its
// sizes'.
#include <cmath>

#include "analysis/analysis.h"

namespace {

// The median latency (or bandwidth) of points first..last.
double MedianOfPoints(const ProbeCurve* curve, int32_t first, int32_t last, bool latency) {
    double values[probePointMax];
    int32_t count = 0;
    for (int32_t k = first; k <= last; k++)
        values[count++] = latency ? curve->points[k].latencyNs : curve->points[k].readGBs;
    return MedianOf(values, count);
}

bool Flat(const ProbeCurve* curve, int32_t first, int32_t last) {
    const double median = MedianOfPoints(curve, first, last, true);
    int32_t strays = 0;
    bool strayBefore = false;
    for (int32_t k = first; k <= last; k++) {
        const bool stray = std::fabs(curve->points[k].latencyNs - median) > plateauTolerance * median;
        if (stray && (k == first || k == last || strayBefore)) return false;
        strays += stray;
        strayBefore = stray;
    }
    return strays <= plateauStrayShare * (last - first + 1);
}

LatencyPlateau Plateau(const ProbeCurve* curve, int32_t first, int32_t last) {
    return LatencyPlateau{first, last, MedianOfPoints(curve, first, last, true),
                          MedianOfPoints(curve, first, last, false)};
}

// Adds the run first..last, or makes it one with the plateau before it.
void Add(const ProbeCurve* curve, int32_t first, int32_t last, LatencyPlateau* plateaus, int32_t* count,
         int32_t capacity) {
    LatencyPlateau plateau = Plateau(curve, first, last);
    if (*count > 0 && plateau.latencyNs < levelRatioLeast * plateaus[*count - 1].latencyNs)
        plateaus[*count - 1] = Plateau(curve, plateaus[*count - 1].first, last);
    else if (*count < capacity)
        plateaus[(*count)++] = plateau;
}

}  // namespace

int32_t FindPlateaus(const ProbeCurve* curve, LatencyPlateau* plateaus, int32_t capacity) {
    int32_t count = 0;
    for (int32_t first = 0; first < curve->pointCount;) {
        int32_t last = first;
        for (int32_t end = first + 1; end < curve->pointCount; end++)
            if (Flat(curve, first, end)) last = end;
        const double octaves =
            std::log2(static_cast<double>(curve->points[last].bytes) / static_cast<double>(curve->points[first].bytes));
        const bool atEnd = last + 1 == curve->pointCount;
        // A hair below half an octave: sizes rounded to whole lines.
        if (last - first + 1 >= plateauSizesLeast && (atEnd || octaves >= plateauOctavesLeast - 0.01))
            Add(curve, first, last, plateaus, &count, capacity);
        first = last + 1;
    }
    const int32_t end = curve->pointCount - 1;
    if (count > 0 && end - plateaus[count - 1].last >= plateauSizesLeast)
        Add(curve, end - plateauSizesLeast + 1, end, plateaus, &count, capacity);
    return count;
}
