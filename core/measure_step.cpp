// core/measure_step.cpp: one timed pass of one size in one precision.
//
// The timed interval holds the transform and nothing else. The process may
// be stopped inside it (Ctrl-Z, SIGSTOP), and the interval would then hold
// the stop too: the platform counts the continuations, and a pass during
// which the count moved is measured again before anything else sees it.
#include <cstdio>

#include "core/core.h"

namespace {

// The run loop keeps sizeStep within the range and passIndex below passes;
// these bounds are what makes every step stay inside the workspace and the
// table row whatever the records say.
bool StepFits(int32_t sizeIndex, int32_t n) {
    return sizeIndex >= 0 && sizeIndex < runSettings.sizeCount && n <= runSettings.maxPoints &&
           runState.passIndex >= 0 && runState.passIndex < runSettings.maxPasses;
}

void Repaint() {
    if (runHooks.paintGraphNow) runHooks.paintGraphNow();
}

bool StopAsked() { return runHooks.stopAsked && runHooks.stopAsked(); }

// The end of a step in either precision: repaint, Esc, the time limit.
void FinishStep() {
    Repaint();
    if (PlatformEscKeyState() != runState.escState || StopAsked()) {
        runState.cancelRequested = 1;
        return;
    }
    if (!runState.cancelRequested && runSettings.maxSeconds < 2.0 * runState.lastSeconds &&
        runState.currentSizeIndex != runSettings.maxSizeIndex && runState.passIndex == runSettings.passes - 1) {
        char text[96];
        snprintf(text, sizeof text, "Next tests likely to take >%d seconds\nContinue or Cancel next tests?",
                 runSettings.maxSeconds);
        if (PlatformMessageBox(text, "Test Time Too Long?", mbOkCancel | mbIconQuestion, 1) == idCancel)
            runState.sizeStep = runSettings.maxSizeIndex + 1;
        if (StopAsked()) runState.cancelRequested = 1;  // asked while the prompt was open
    }
}

// The test signal of a size: its frequency is a sixteenth of the points.
void SignalSP(int32_t n) {
    float f = static_cast<float>(n) * 0.0625f;
    MakeSignalSP(n, f, f);
}

void SignalDP(int32_t n) {
    double f = static_cast<double>(n) * 0.0625;
    MakeSignalDP(n, f, f);
}

// One transform of 2^m = n points timed, from a fresh signal; a try during
// which the process was stopped is timed again.
void TimeTransform(void (*makeSignal)(int32_t), void (*transform)(int32_t, int32_t), int32_t m, int32_t n) {
    uint32_t continued;
    do {
        makeSignal(n);
        continued = PlatformContinueCount();
        StartTimer();
        transform(m, n);
        StopTimer();
    } while (PlatformContinueCount() != continued);
}

}  // namespace

void MeasureStepSP() {
    runState.escState = PlatformEscKeyState();
    runState.runActive = 1;
    if (runState.sizeStep == 0 && runState.passIndex == 0) ClearResults(runSettings.maxPasses);
    runState.currentSizeIndex = runSettings.minSizeIndex + runState.sizeStep;
    int32_t m = SizeExponentOf(runState.currentSizeIndex);
    int32_t n = 1 << m;
    if (!StepFits(runState.currentSizeIndex, n)) {
        runState.cancelRequested = 1;  // cannot happen from the loop; never touch memory beyond the workspace
        return;
    }
    runState.spPoints = n;
    MakeBitReverseTable(m);
    MakeTwiddlesSP(n, -1);
    runState.spHighlight = runState.spHighlight == 1 ? 2 : 1;
    TimeTransform(SignalSP, m <= plainDriverMaxExponent ? FftPlainSP : FftBurstSP, m, n);
    resultsTable.sp[runState.currentSizeIndex][runState.passIndex] = runState.lastSeconds * 1000 / (n / pointsPerK);
    FinishStep();
}

void MeasureStepDP() {
    runState.escState = PlatformEscKeyState();
    runState.runActive = 1;
    if (runState.sizeStep == 0 && runState.passIndex == 0) ClearDpResults(runSettings.passes);
    runState.currentSizeIndex = runSettings.minSizeIndex + runState.sizeStep;
    int32_t m = SizeExponentOf(runState.currentSizeIndex);
    int32_t n = 1 << m;
    if (!StepFits(runState.currentSizeIndex, n)) {
        runState.cancelRequested = 1;
        return;
    }
    runState.dpPoints = n;
    MakeBitReverseTable(m);
    MakeTwiddlesDP(n, -1);
    runState.dpHighlight = runState.dpHighlight == 1 ? 2 : 1;
    TimeTransform(SignalDP, m <= plainDriverMaxExponent ? FftPlainDP : FftBurstDP, m, n);
    resultsTable.dp[runState.currentSizeIndex][runState.passIndex] = runState.lastSeconds * 1000 / (n / pointsPerK);
    FinishStep();
}
