// tests/core/run_fixture.h: a started program on the headless platform, with recording hooks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/core.h"
#include "platform/headless/headless.h"

// What the hooks saw.
struct HookRecord {
    int logEntries = 0;
    int redraws = 0;
    int paints = 0;
    std::vector<int32_t> phasesAfterSteps;  // phase after each step's transitions
    std::function<void()> onPaint;          // runs inside a step, between its Esc readings
};
inline HookRecord hookRecord;

inline int RecordLogEntry() {
    hookRecord.logEntries++;
    return 1;
}
inline void RecordRedraw() { hookRecord.redraws++; }
inline void RecordPaint() {
    hookRecord.paints++;
    if (hookRecord.onPaint) hookRecord.onPaint();
}
inline void RecordStep() { hookRecord.phasesAfterSteps.push_back(runState.phase); }

// Start-up with the machine's description and a memory figure of our choosing.
class StartedProgram : public ::testing::Test {
protected:
    void StartWithMemoryMB(uint64_t megabytes) {
        HeadlessResetWindow();
        HeadlessResetMessageBoxes();
        hookRecord = HookRecord{};
        runState = RunState{};
        runHooks = RunHooks{nullptr, RecordPaint, RecordRedraw, RecordLogEntry, RecordStep, nullptr};
        PlatformOverrideMemory(megabytes * 1048576, megabytes * 524288);
        started = StartUp(1);
    }
    void TearDown() override {
        ShutDown();
        PlatformOverrideMemory(0, 0);
    }
    // Runs the loop's steps until the run ends (at most `limit` steps).
    int StepUntilIdle(int limit = 1000) {
        int steps = 0;
        while (runState.phase != 0 && steps < limit) {
            RunOneStep();
            steps++;
        }
        return steps;
    }
    void SetRange(int32_t minIndex, int32_t maxIndex, int32_t passes) {
        runSettings.minSizeIndex = minIndex;
        runSettings.maxSizeIndex = maxIndex;
        runSettings.passes = passes;
    }
    int started = 0;
};
