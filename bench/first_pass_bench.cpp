// bench/first_pass_bench.cpp: the first pass of each size beside the minimum, with the workspace's pages mapped at start-up or at their first touch.
//
// A pass whose transform takes the first-touch page faults of `work` runs
// slower than the others of its size. Each round carves the run's workspace
// out of a fresh heap block, left untouched ("first touch in the pass") or
// with every page touched when obtained ("touched when obtained"), runs the
// full ladder with the core's steps, and takes pass 1 / minimum per size.
// Printed: the median of that ratio over the rounds, per size and precision,
// and the page faults (minor faults) taken during the steps of one run.
//
//   build/bench/first_pass_bench [rounds] [passes]     (default 7 rounds, 5 passes)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/core.h"
#include "fft/fft.h"
#include "platform/headless/headless.h"

namespace {

enum Mode { firstTouchInPass = 0, touchedWhenObtained = 1 };

struct Ratios {
    std::vector<double> sp[sizeCountMax], dp[sizeCountMax];
    std::vector<double> faults;
};

long MinorFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double FirstOverMinimum(const double table[sizeCountMax][tableColumns], int32_t i) {
    double minimum = SizeMinimum(table, i);
    return minimum > 0.0 ? table[i][0] / minimum : 0.0;
}

// One full run on a fresh block; the block is freed (unmapped) afterwards.
void MeasureRound(Mode mode, int32_t passes, Ratios* ratios) {
    size_t bytes = static_cast<size_t>(workspaceBytesPerPoint) * runSettings.maxPoints;
    void* block = PlatformAllocateAligned(bytes, workspaceAlignment);
    if (!block) {
        fprintf(stderr, "first_pass_bench: cannot allocate %zu bytes\n", bytes);
        exit(1);
    }
    if (mode == touchedWhenObtained) TouchWorkspacePages(block, bytes);
    CarveWorkspace(block, runSettings.maxPoints);
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = sizeCountMax - 1;
    runSettings.passes = passes;
    runSettings.maxSeconds = 1000;  // never the time-limit question
    StartRun();
    long faultsBefore = MinorFaults();
    while (runState.phase != 0) RunOneStep();
    ratios[mode].faults.push_back(static_cast<double>(MinorFaults() - faultsBefore));
    for (int32_t i = 0; i < sizeCountMax; i++) {
        ratios[mode].sp[i].push_back(FirstOverMinimum(resultsTable.sp, i));
        ratios[mode].dp[i].push_back(FirstOverMinimum(resultsTable.dp, i));
    }
    PlatformFreeAligned(block);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 7;
    int32_t passes = argc > 2 ? atoi(argv[2]) : 5;
    if (rounds < 1 || passes < 2 || passes > 12) {
        fprintf(stderr, "usage: first_pass_bench [rounds >= 1] [passes 2..12]\n");
        return 2;
    }
    InstallSimdKernels();
    runHooks = RunHooks{};  // no paint, no log
    PlatformOverrideMemory(uint64_t{1024} << 20, uint64_t{512} << 20);
    if (!StartUp(0)) return 1;
    prepareRuns = 0;  // the clock was measured once at start-up; StartRun need not again

    Ratios ratios[2];
    for (int round = 0; round < rounds; round++) {
        // Alternating, so that a slow spell of the machine hits both alike.
        MeasureRound(round % 2 ? touchedWhenObtained : firstTouchInPass, passes, ratios);
        MeasureRound(round % 2 ? firstTouchInPass : touchedWhenObtained, passes, ratios);
    }

    printf("pass 1 / minimum of %d passes, median of %d rounds\n", passes, rounds);
    printf("%6s  %-21s  %-21s\n", "", "first touch in pass", "touched when obtained");
    printf("%6s  %10s %10s  %10s %10s\n", "size", "SP", "DP", "SP", "DP");
    for (int32_t i = 0; i < sizeCountMax; i++)
        printf("%5dK  %10.3f %10.3f  %10.3f %10.3f\n", runSettings.sizeK[i], Median(ratios[0].sp[i]),
               Median(ratios[0].dp[i]), Median(ratios[1].sp[i]), Median(ratios[1].dp[i]));
    printf("%6s  %21.0f  %21.0f   page faults in the steps of a run\n", "", Median(ratios[0].faults),
           Median(ratios[1].faults));
    ShutDown();
    return 0;
}
