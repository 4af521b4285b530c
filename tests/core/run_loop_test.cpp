// tests/core/run_loop_test.cpp: a run's phases and its endings, with scripted answers.
#include "tests/core/run_fixture.h"

namespace {

class RunLoop : public StartedProgram {
protected:
    void SetUp() override {
        StartWithMemoryMB(1024);
        ASSERT_TRUE(started);
    }
    void StartSmallRun(int32_t minIndex, int32_t maxIndex, int32_t passes) {
        SetRange(minIndex, maxIndex, passes);
        StartRun();
    }
    // Presses Esc inside the step that paints for the nth time (1-based).
    void PressEscInStep(int n) {
        hookRecord.onPaint = [n] {
            if (hookRecord.paints == n) HeadlessPressEsc();
        };
    }
    int CountCells(const double table[sizeCountMax][tableColumns]) {
        int cells = 0;
        for (int i = 0; i < sizeCountMax; i++)
            for (int j = 0; j < tableColumns; j++) cells += table[i][j] > 0.0;
        return cells;
    }
};

TEST_F(RunLoop, CompleteRunMeasuresEveryPassAndLogsOnce) {
    StartSmallRun(0, 2, 3);
    EXPECT_STREQ(HeadlessMainWindow().title.c_str(), " Zyntrel Benchmark  **** RUNNING ****");
    EXPECT_EQ(StepUntilIdle(), 18);
    EXPECT_EQ(hookRecord.logEntries, 1);
    EXPECT_EQ(hookRecord.redraws, 1);
    for (int i = 0; i <= 2; i++)
        for (int j = 0; j < 3; j++) {
            EXPECT_GT(resultsTable.sp[i][j], 0.0) << i << "," << j;
            EXPECT_GT(resultsTable.dp[i][j], 0.0) << i << "," << j;
        }
    EXPECT_EQ(CountCells(resultsTable.sp), 9);
    EXPECT_EQ(CountCells(resultsTable.dp), 9);
    EXPECT_EQ(runState.runActive, 0);
    EXPECT_EQ(runState.spHighlight, 0);
    EXPECT_EQ(runState.dpHighlight, 0);
    // the first 9 steps are single precision, the double precision phase follows
    std::vector<int32_t> phases(hookRecord.phasesAfterSteps.begin(), hookRecord.phasesAfterSteps.begin() + 8);
    EXPECT_EQ(phases, std::vector<int32_t>(8, 1));
    EXPECT_EQ(hookRecord.phasesAfterSteps[8], 2);
    EXPECT_EQ(hookRecord.phasesAfterSteps.back(), 0);
}

TEST_F(RunLoop, TwelvePassesFillTwelveColumnsOnly) {
    StartSmallRun(0, 0, 12);
    EXPECT_EQ(StepUntilIdle(), 24);
    for (int j = 0; j < tableColumns; j++) EXPECT_EQ(resultsTable.sp[0][j] > 0.0, j < 12) << j;
}

TEST_F(RunLoop, EscEndsTheRunWithoutLogEntry) {
    struct Case {
        int escStep;  // the step during which Esc is pressed
        int steps;    // steps performed in all
        int spCells, dpCells;
    };
    // 2 sizes x 2 passes: steps 1-4 single precision, 5-8 double precision
    for (Case c : {Case{2, 2, 2, 0}, Case{6, 6, 4, 2}}) {
        StartSmallRun(0, 1, 2);
        int paints = hookRecord.paints;
        hookRecord.logEntries = hookRecord.redraws = 0;
        PressEscInStep(paints + c.escStep);
        EXPECT_EQ(StepUntilIdle(), c.steps) << "Esc in step " << c.escStep;
        EXPECT_EQ(hookRecord.logEntries, 0);
        EXPECT_EQ(hookRecord.redraws, 1);
        EXPECT_EQ(runState.cancelRequested, 0);
        EXPECT_EQ(runState.runActive, 0);
        EXPECT_EQ(CountCells(resultsTable.sp), c.spCells);  // the step's own cell was written
        EXPECT_EQ(CountCells(resultsTable.dp), c.dpCells);
        hookRecord.onPaint = nullptr;
    }
}

TEST_F(RunLoop, EscBetweenTwoStepsEndsTheRunAfterTheNext) {
    StartSmallRun(0, 1, 2);
    RunOneStep();
    HeadlessPressEsc();  // while the loop is between steps, as Ctrl-C mostly lands
    EXPECT_EQ(StepUntilIdle(), 1);
    EXPECT_EQ(hookRecord.logEntries, 0);
    EXPECT_EQ(CountCells(resultsTable.sp), 2);
}

TEST_F(RunLoop, EscBeforeStartUpIsConsumed) {
    ShutDown();
    HeadlessPressEsc();
    StartWithMemoryMB(1024);
    StartSmallRun(0, 0, 1);
    EXPECT_EQ(StepUntilIdle(), 2);
    EXPECT_EQ(hookRecord.logEntries, 1);
}

TEST_F(RunLoop, TimeLimitCancelSkipsTheRestOfThePhase) {
    // A limit of 0 seconds makes every pass "too long": the question comes at
    // the end of every size but the largest.
    for (int cancelInPhase : {1, 2}) {
        HeadlessResetMessageBoxes();
        hookRecord.logEntries = 0;
        StartSmallRun(0, 2, 2);
        runSettings.maxSeconds = 0;
        // SP: question after 1K (and 2K); DP likewise
        if (cancelInPhase == 1)
            HeadlessScriptAnswers({idCancel, idOk, idOk});
        else
            HeadlessScriptAnswers({idOk, idOk, idCancel});
        int steps = StepUntilIdle();
        EXPECT_EQ(steps, cancelInPhase == 1 ? 2 + 6 : 6 + 2);
        EXPECT_EQ(hookRecord.logEntries, 1) << "the run still ends with its log entry";
        const auto& boxes = HeadlessMessageBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].text, "Next tests likely to take >0 seconds\nContinue or Cancel next tests?");
        EXPECT_EQ(boxes[0].caption, "Test Time Too Long?");
        EXPECT_EQ(boxes[0].style, mbOkCancel | mbIconQuestion);
        EXPECT_EQ(boxes[0].owned, 1);
        const double(*cancelled)[tableColumns] = cancelInPhase == 1 ? resultsTable.sp : resultsTable.dp;
        const double(*full)[tableColumns] = cancelInPhase == 1 ? resultsTable.dp : resultsTable.sp;
        EXPECT_EQ(CountCells(cancelled), 2) << "only 1K was measured";
        EXPECT_EQ(CountCells(full), 6) << "the other phase runs from the smallest size";
        runSettings.maxSeconds = 15;
    }
}

// The question comes when the next size, about twice this one's time, is
// likely to take more than the limit: a last pass of 5 s against a limit of
// 10 s is exactly twice and asks nothing. The step's paint, which comes
// before the question, sets the time the pass took.
TEST_F(RunLoop, TimeLimitQuestionComesWhenTheNextSizeIsLikelyToTakeMore) {
    const struct {
        double lastSeconds;
        bool asked;
    } cases[] = {{4.0, false}, {5.0, false}, {5.01, true}, {11.0, true}};
    for (const auto& c : cases) {
        HeadlessResetMessageBoxes();
        StartSmallRun(0, 1, 1);
        runSettings.maxSeconds = 10;
        hookRecord.onPaint = [&c] { runState.lastSeconds = c.lastSeconds; };
        StepUntilIdle();
        // After 1K in either precision; the largest size never asks.
        const auto& boxes = HeadlessMessageBoxes();
        ASSERT_EQ(boxes.size(), c.asked ? 2u : 0u) << c.lastSeconds << " s";
        if (c.asked) {
            EXPECT_EQ(boxes[0].text, "Next tests likely to take >10 seconds\nContinue or Cancel next tests?");
        }
    }
    hookRecord.onPaint = nullptr;
    runSettings.maxSeconds = 15;
}

TEST_F(RunLoop, SingleSizeRunHasPassesStepsPerPrecision) {
    StartSmallRun(3, 3, 4);
    EXPECT_EQ(StepUntilIdle(), 8);
    EXPECT_EQ(CountCells(resultsTable.sp), 4);
    EXPECT_EQ(CountCells(resultsTable.dp), 4);
    EXPECT_EQ(hookRecord.logEntries, 1);
}

TEST_F(RunLoop, StartingAgainRestartsAtTheFirstStep) {
    StartSmallRun(0, 1, 2);
    for (int i = 0; i < 5; i++) RunOneStep();  // into the double precision phase
    ASSERT_EQ(runState.phase, 2);
    StartRun();
    EXPECT_EQ(runState.phase, 1);
    RunOneStep();
    EXPECT_EQ(CountCells(resultsTable.sp), 1) << "the first step clears both tables";
    EXPECT_EQ(CountCells(resultsTable.dp), 0);
    EXPECT_EQ(StepUntilIdle(), 7);
    EXPECT_EQ(hookRecord.logEntries, 1);
}

TEST_F(RunLoop, FirstDoublePrecisionStepClearsOnlyItsColumns) {
    StartSmallRun(0, 0, 2);
    resultsTable.dp[0][5] = 7.0;  // beyond passes: left alone
    RunOneStep();
    RunOneStep();
    resultsTable.dp[0][5] = 7.0;
    RunOneStep();
    EXPECT_EQ(resultsTable.dp[0][5], 7.0);
    EXPECT_EQ(CountCells(resultsTable.sp), 2);
}

TEST_F(RunLoop, PassesLoweredDuringARunEndTheSize) {
    StartSmallRun(0, 1, 6);
    for (int i = 0; i < 4; i++) RunOneStep();
    ASSERT_EQ(runState.passIndex, 4);
    runSettings.passes = 2;  // as the Parameters dialog may do while a run waits
    RunOneStep();
    EXPECT_EQ(runState.passIndex, 0);
    EXPECT_EQ(runState.sizeStep, 1);
    StepUntilIdle();
    EXPECT_EQ(hookRecord.logEntries, 1);
}

TEST_F(RunLoop, RangeAboveTheWorkspaceIsLoweredAtTheStart) {
    ShutDown();
    StartWithMemoryMB(40);  // workspace sized for 512K
    ASSERT_TRUE(started);
    HeadlessResetMessageBoxes();
    SetRange(10, 10, 1);  // as a log entry of a bigger machine may leave it
    StartRun();
    EXPECT_EQ(runSettings.maxSizeIndex, 9);
    EXPECT_EQ(runSettings.minSizeIndex, 9);
    EXPECT_EQ(StepUntilIdle(), 2);
    EXPECT_GT(resultsTable.sp[9][0], 0.0);
}

TEST_F(RunLoop, GraphScaleIsAutomaticAgainAfterTheFirstStep) {
    runSettings.graphScale = 0.5;
    StartSmallRun(0, 0, 1);
    RunOneStep();
    EXPECT_EQ(runSettings.graphScale, 0.0);
}

TEST_F(RunLoop, LoopServesMessagesAndEndsOnQuit) {
    static int dispatched;
    dispatched = 0;
    ShutDown();
    HeadlessResetWindow();
    static const WindowClass countingClass{"Test",
                                           [](int32_t message, int64_t) {
                                               if (message != windowCommand) return;  // creation comes before the loop
                                               dispatched++;
                                               runSettings.minSizeIndex = 0;
                                               runSettings.maxSizeIndex = 0;
                                               runSettings.passes = 1;
                                               StartRun();
                                           },
                                           nullptr, nullptr};
    runHooks.windowClass = &countingClass;
    HeadlessPostMessage(windowCommand, 0);
    EXPECT_EQ(ProgramMain(1), 0);
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(hookRecord.logEntries, 1) << "the run ran to its end before the loop waited";
    EXPECT_EQ(runState.stopRequested, 1);
}

}  // namespace
