// bench/probe_bench.cpp: the default capacity probe run several times on one processor: its time and the edges it finds.
//
// Each run is a whole default probe (DefaultProbeSettings), its levels found
// against the processor's reported caches. Printed: the machine's load
// before and after, each run's seconds and edges, then per level the
// minimum, median and maximum of the edge's upper size and of its plateau
// latency over the runs, with how many runs found it; with --curve, the
// last run's points too.
//
//   build/bench/probe_bench [runs] [cpu] [--curve]     (default 10 runs, processor 0)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "platform/platform.h"
#include "probe/probe.h"

namespace {

// A load that cannot be read leaves the text empty and the line is still printed, so the benchmark
// runs on without it.
void PrintLoad(const char* when) {
    FILE* file = fopen("/proc/loadavg", "re");
    char text[128] = "";
    // After a read error the buffer's contents are indeterminate, so it is emptied again before it
    // is printed.
    if (file && !fgets(text, sizeof text, file)) text[0] = '\0';
    if (file) fclose(file);
    // strcspn gives the text's length when there is no newline, so this write stays inside the
    // buffer either way.
    text[strcspn(text, "\n")] = '\0';
    printf("load average %s: %s\n", when, text);
}

// Returns a string of its own, so several calls can stand in one printf; each temporary lives
// until that statement ends, which keeps its c_str() valid.
std::string Bytes(int64_t bytes) {
    char text[24];
    FormatBytes(text, bytes);
    return text;
}

// Minimum, median and maximum.
void Summary(std::vector<double> values, double* least, double* median, double* most) {
    // The list is a copy, so sorting leaves the caller's in run order. It must hold at least one
    // value, because front and back are taken unchecked.
    std::sort(values.begin(), values.end());
    *least = values.front();
    *most = values.back();
    *median = MedianOf(values.data(), static_cast<int32_t>(values.size()));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10, cpu = 0;
    bool curve = false;
    int positional = 0;
    // --curve may stand anywhere, as it does not count as a positional argument: "5 --curve 2"
    // gives 5 runs on processor 2. A third number would replace the processor again.
    for (int k = 1; k < argc; k++) {
        if (strcmp(argv[k], "--curve") == 0)
            curve = true;
        else if (positional++ == 0)
            runs = atoi(argv[k]);
        else
            cpu = atoi(argv[k]);
    }
    PlatformCache caches[platformCacheMax];
    const int32_t cacheCount = PlatformReadCaches(nullptr, cpu, caches, platformCacheMax);
    ProbeSettings settings;
    DefaultProbeSettings(cpu, &settings);
    printf("processor %d, working sets 4 KB to %s, %d to the octave; a point's cap %.0f ms a curve, budget %.0f ms\n",
           cpu, Bytes(settings.mostBytes).c_str(), settings.perOctave, settings.pointCapMs, settings.budgetMs);
    PrintLoad("before");
    // Both are reused by every run, so after the loop they hold the last run's results, which the
    // level summary and the curve read.
    static ProbeCurve probe;
    static ProbeFindings findings;
    std::vector<double> seconds;
    // Indexed by a level's position in findings.levels. Both lists grow together, so edges[k] and
    // latencies[k] have the same length.
    std::vector<std::vector<double>> edges(platformCacheMax), latencies(platformCacheMax);
    int32_t levelCount = 0;
    for (int run = 0; run < runs; run++) {
        // One failed probe ends the program with status 1, before any summary is printed.
        if (!RunProbe(&settings, &probe)) {
            fprintf(stderr, "probe_bench: %s\n", probe.failure);
            return 1;
        }
        FindProbeLevels(&probe, caches, cacheCount, &findings);
        levelCount = findings.levelCount;
        seconds.push_back(probe.seconds);
        printf("run %2d: %.2f s, pages of %s%s:", run + 1, probe.seconds, Bytes(probe.pageBytes).c_str(),
               probe.budgetSpent ? ", budget spent" : "");
        for (int32_t k = 0; k < findings.levelCount; k++) {
            const ProbeLevel& level = findings.levels[k];
            // A negative step marks a level without an edge. Nothing is stored for it, so the
            // length of edges[k] is the number of runs that found the level.
            if (level.step < 0) {
                printf("  L%d not found", level.level);
                continue;
            }
            printf("  L%d %s-%s %.1f ns", level.level, Bytes(level.edgeBytes[0]).c_str(),
                   Bytes(level.edgeBytes[1]).c_str(), level.latencyNs);
            // Stored as double so that Summary serves sizes and times alike; whole numbers up to
            // 2^53 survive the conversion exactly.
            edges[k].push_back(static_cast<double>(level.edgeBytes[1]));
            latencies[k].push_back(level.latencyNs);
        }
        printf("\n        plateaus:");
        // A plateau's first and last are indexes into probe.points, whose sizes give the printed
        // range.
        for (int32_t p = 0; p < findings.plateauCount; p++)
            printf(" %s-%s %.1f ns", Bytes(probe.points[findings.plateaus[p].first].bytes).c_str(),
                   Bytes(probe.points[findings.plateaus[p].last].bytes).c_str(), findings.plateaus[p].latencyNs);
        // Steps matched to no cache level are listed too, so that an edge the reported caches do
        // not account for stays visible.
        for (int32_t s = 0; s < findings.stepCount; s++)
            if (findings.steps[s].level == levelUnknown)
                printf("  unexplained %s-%s", Bytes(findings.steps[s].edgeBytes[0]).c_str(),
                       Bytes(findings.steps[s].edgeBytes[1]).c_str());
        printf("\n");
        // Shows each run as it finishes, even when the output goes to a pipe or a file and is
        // buffered in blocks.
        fflush(stdout);
    }
    PrintLoad("after");
    double least, median, most;
    Summary(seconds, &least, &median, &most);
    printf("seconds: min %.2f, median %.2f, max %.2f\n", least, median, most);
    // The count and nominal sizes come from the last run, while the lists span all runs; position
    // k means the same cache throughout because every run is given the same caches.
    for (int32_t k = 0; k < levelCount; k++) {
        const ProbeLevel& level = findings.levels[k];
        if (edges[k].empty()) {
            printf("L%d (%s): found in 0 of %d runs\n", level.level, Bytes(level.nominalBytes).c_str(), runs);
            continue;
        }
        Summary(edges[k], &least, &median, &most);
        printf("L%d (%s): found in %zu of %d runs; edge's upper size min %s, median %s, max %s", level.level,
               Bytes(level.nominalBytes).c_str(), edges[k].size(), runs, Bytes(static_cast<int64_t>(least)).c_str(),
               Bytes(static_cast<int64_t>(median)).c_str(), Bytes(static_cast<int64_t>(most)).c_str());
        // Overwrites the three figures of the edge, which is why the line is printed in two parts,
        // the sizes before this call and the latencies after it.
        Summary(latencies[k], &least, &median, &most);
        printf("; latency min %.2f, median %.2f, max %.2f ns\n", least, median, most);
    }
    if (curve)
        for (int32_t k = 0; k < probe.pointCount; k++)
            printf("%12lld %9.2f ns %7.1f GB/s\n", static_cast<long long>(probe.points[k].bytes),
                   probe.points[k].latencyNs, probe.points[k].readGBs);
    return 0;
}
