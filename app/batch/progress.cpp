// app/batch/progress.cpp: where a run stands, on stderr.
#include <unistd.h>

#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"

namespace {

struct ProgressState {
    int64_t startTicks = 0;
    bool lineOpen = false;  // a terminal line waiting to be overwritten
};
ProgressState ps;

}  // namespace

void ShowProgress() {
    if (ps.startTicks == 0) ps.startTicks = PlatformCounter();
    double elapsed = static_cast<double>(PlatformCounter() - ps.startTicks) / PlatformCounterFrequency();

    int32_t sizes = runSettings.maxSizeIndex - runSettings.minSizeIndex + 1;
    int32_t perPhase = runSettings.passes * sizes;
    // The loop has already moved on to the next step; the step just done was
    // single precision unless the double precision phase has begun.
    bool justSwitched = runState.phase == 2 && runState.sizeStep == 0 && runState.passIndex == 0;
    bool doneSP = runState.phase == 1 || justSwitched;
    int32_t done = runState.phase == 0 ? 2 * perPhase
                                       : (runState.phase == 2 ? perPhase : 0) + runState.sizeStep * runSettings.passes +
                                             runState.passIndex;
    if (done > 2 * perPhase) done = 2 * perPhase;
    int32_t pass = runState.passIndex == 0 ? runSettings.passes : runState.passIndex;
    int32_t percent = perPhase > 0 ? done * 100 / (2 * perPhase) : 100;
    const char* precision = doneSP ? "SP" : "DP";
    int32_t sizeK = runSettings.sizeK[runState.currentSizeIndex];

    if (isatty(STDERR_FILENO)) {
        fprintf(stderr, "\r %s %5dK  pass %2d/%-2d  %3d%%  %6.1f s ", precision, sizeK, pass, runSettings.passes, percent,
                elapsed);
        ps.lineOpen = true;
        if (runState.phase == 0) EndProgress();
    } else {
        fprintf(stderr, "%s %dK pass %d/%d %d%% %.1f s\n", precision, sizeK, pass, runSettings.passes, percent, elapsed);
    }
    fflush(stderr);
}

void EndProgress() {
    if (!ps.lineOpen) return;
    fputc('\n', stderr);
    ps.lineOpen = false;
}
