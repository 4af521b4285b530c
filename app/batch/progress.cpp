// app/batch/progress.cpp: where a run stands, on stderr.
//
// The loop moves its counters on after each step, so the step a line tells
// of is the one the counters named before it: progress keeps that place.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "platform/platform.h"

namespace {

struct StepPlace {
    int32_t phase;  // 1 single, 2 double precision
    int32_t sizeStep;
    int32_t passIndex;
};

struct ProgressState {
    int64_t startTicks = 0;
    bool lineOpen = false;  // a terminal line waiting to be overwritten
    StepPlace underWay{};   // the step the loop performs next, or is performing
    bool underWayShown = false;
};
ProgressState ps;

StepPlace LoopPlace() { return {runState.phase, runState.sizeStep, runState.passIndex}; }

const char* PrecisionOf(const StepPlace& place) { return place.phase == 2 ? "DP" : "SP"; }

int32_t SizeKOf(const StepPlace& place) { return runSettings.sizeK[runSettings.minSizeIndex + place.sizeStep]; }

// One line for a step: where it stands in the run, and the seconds since
// the run began. A cancelled step says so in place of the share done.
void PrintLine(const StepPlace& place, bool cancelled) {
    double elapsed = static_cast<double>(PlatformCounter() - ps.startTicks) / PlatformCounterFrequency();
    int32_t sizes = runSettings.maxSizeIndex - runSettings.minSizeIndex + 1;
    int32_t perPhase = runSettings.passes * sizes;
    int32_t done = (place.phase == 2 ? perPhase : 0) + place.sizeStep * runSettings.passes + place.passIndex + 1;
    int32_t percent = perPhase > 0 ? done * 100 / (2 * perPhase) : 100;
    bool terminal = PlatformIsTerminal(standardError);
    char share[16];
    if (cancelled)
        snprintf(share, sizeof share, "cancelled");
    else
        snprintf(share, sizeof share, terminal ? "%3d%%" : "%d%%", percent);

    char line[96];
    if (terminal)
        PlatformFormatC(line, sizeof line, "\r %s %5dK  pass %2d/%-2d  %-9s  %6.1f s ", PrecisionOf(place),
                        SizeKOf(place), place.passIndex + 1, runSettings.passes, share, elapsed);
    else
        PlatformFormatC(line, sizeof line, "%s %dK pass %d/%d %s %.1f s\n", PrecisionOf(place), SizeKOf(place),
                        place.passIndex + 1, runSettings.passes, share, elapsed);
    ps.lineOpen = terminal;
    fputs(line, stderr);
    fflush(stderr);
}

}  // namespace

void BeginProgress() {
    ps = ProgressState{};
    ps.startTicks = PlatformCounter();
    ps.underWay = LoopPlace();
}

void ShowProgress(bool cancelled) {
    if (ps.underWay.phase == 0) return;  // no run began
    if (!ps.underWayShown || cancelled) PrintLine(ps.underWay, cancelled);
    if (runState.phase == 0 || cancelled) EndProgress();
    ps.underWay = LoopPlace();
    ps.underWayShown = false;
}

void ShowProgressBeforeQuestion() {
    if (ps.underWay.phase == 0) return;
    PrintLine(ps.underWay, false);
    EndProgress();
    ps.underWayShown = true;
}

QString StepUnderWay() { return QString("%1 %2K").arg(PrecisionOf(ps.underWay)).arg(SizeKOf(ps.underWay)); }

void EndProgress() {
    if (!ps.lineOpen) return;
    fputc('\n', stderr);
    ps.lineOpen = false;
}

void ShowProbeProgress(int cpu, const ProbeCurve* curve) {
    const bool terminal = PlatformIsTerminal(standardError);
    if (!curve) {
        if (terminal) fprintf(stderr, "\r probe of processor %d ", cpu);
        ps.lineOpen = terminal;
    } else if (curve->failure[0] != '\0') {
        EndProgress();
    } else {
        char end[32];
        if (curve->stopped)
            snprintf(end, sizeof end, "cancelled");
        else
            snprintf(end, sizeof end, "%.1f s", curve->seconds);
        if (terminal)
            fprintf(stderr, "%s\n", end);
        else
            fprintf(stderr, "probe of processor %d %s\n", cpu, end);
        ps.lineOpen = false;
    }
    fflush(stderr);
}
