// core/run_loop.cpp: starting a run and the loop that interleaves messages with steps.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/core.h"

// Drives a benchmark run as a small state machine held in runState, advanced one step at a time
// between window messages. StartRun only sets the records to phase 1; RunLoop then sees the phase
// and calls RunOneStep, which goes through the passes of a size, the sizes of the range, and then
// the same range in double precision. EndRun returns the phase to 0, after which the loop waits
// for messages again.
RunHooks runHooks;

namespace {

// The largest size index the workspace holds (maxPoints = 2^SizeExponentOf(index)).
int32_t SizedMaximumIndex() {
    // Index 0 is the floor and is not tested itself. With maxPoints 100,000 the loop stops at 6,
    // as 65,536 points fit and 131,072 do not.
    int32_t index = 0;
    while (index < runSettings.sizeCount - 1 && (1 << SizeExponentOf(index + 1)) <= runSettings.maxPoints) index++;
    return index;
}

void EndRun() {
    runState.phase = 0;
    // Must come before the flag is cleared below, because a cancelled run leaves no log entry.
    if (!runState.cancelRequested && runHooks.writeLogEntry) runHooks.writeLogEntry();
    runState.cancelRequested = 0;
    runState.runActive = 0;
    runState.spHighlight = 0;
    runState.dpHighlight = 0;
    if (runHooks.redrawGraph) runHooks.redrawGraph();
}

}  // namespace

void FitSettingsToWorkspace() {
    // The upper end is settled first because the lower end is then clamped against it.
    runSettings.maxSizeIndex = std::clamp(runSettings.maxSizeIndex, 0, SizedMaximumIndex());
    runSettings.minSizeIndex = std::clamp(runSettings.minSizeIndex, 0, runSettings.maxSizeIndex);
    runSettings.passes = std::clamp(runSettings.passes, 1, runSettings.maxPasses);
}

void KeepRunInWorkspace() {
    if (runState.phase <= 0) return;
    FitSettingsToWorkspace();
    // The size measured next is minSizeIndex + sizeStep: past the new range,
    // the phase finishes with the range's last size, measured afresh.
    if (runSettings.minSizeIndex + runState.sizeStep > runSettings.maxSizeIndex) {
        // With sizes from 2, step 5 and a new maximum of 5, the step becomes 3, which is size
        // index 5.
        runState.sizeStep = runSettings.maxSizeIndex - runSettings.minSizeIndex;
        runState.passIndex = 0;
    }
}

void StartRun() {
    runState.compareMode = 0;
    RefreshDateTime();
    memcpy(resultsTable.runStartText, resultsTable.dateTimeText, sizeof resultsTable.runStartText);
    CollectSystemSummary();
    systemSummary.memoryKB = static_cast<int32_t>(systemSummary.totalPhysBytes / 1024);
    runState.loadedFromLog = 0;
    PlatformSetWindowTitle(" Zyntrel Benchmark  **** RUNNING ****");
    FitSettingsToWorkspace();
    runState.sizeStep = 0;
    runState.phase = 1;
    runState.passIndex = 0;
    runState.spHighlight = 1;
    runState.dpHighlight = 0;
}

void RunOneStep() {
    runSettings.graphScale = 0.0;
    if (runState.phase == 1) {
        snprintf(resultsTable.versionText, sizeof resultsTable.versionText, "%s", ProgramVersionLabel());
        MeasureStepSP();
        CheckSP();
    } else {
        MeasureStepDP();
        CheckDP();
    }
    runState.passIndex = runState.passIndex + 1;
    // Puts the step past the range whatever the smallest size is, so the test below ends the run.
    if (runState.cancelRequested) runState.sizeStep = runSettings.maxSizeIndex + 1;
    // A passes count lowered below passIndex during a run ends the size at
    // once, so that passIndex never reaches maxPasses.
    if (runState.cancelRequested || runState.passIndex >= runSettings.passes) {
        runState.passIndex = 0;
        runState.sizeStep = runState.sizeStep + 1;
    }
    if (runState.sizeStep > runSettings.maxSizeIndex - runSettings.minSizeIndex) {
        // Declining the time-limit prompt in single precision also lands here, but without the
        // cancel flag, so double precision still runs.
        if (runState.phase == 1 && !runState.cancelRequested) {
            runState.phase = 2;
            runState.spHighlight = 0;
            runState.dpHighlight = 0;
            runState.sizeStep = 0;
        } else {
            EndRun();
        }
    }
    if (runHooks.afterStep) runHooks.afterStep();
}

void RunLoop() {
    for (;;) {
        MessageWaiting waiting = PlatformPeekMessage();
        if (waiting == messageQuit) {
            runState.stopRequested = 1;
            break;
        }
        if (waiting == messageOther)
            PlatformDispatchMessage();
        else if (runState.phase <= 0)
            PlatformWaitMessage();
        else
            RunOneStep();
        // A dispatched message or a step may have set the flag. Leaving the loop does not go
        // through EndRun.
        if (runState.stopRequested) break;
    }
}
