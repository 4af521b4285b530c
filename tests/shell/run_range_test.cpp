// tests/shell/run_range_test.cpp: size range and passes changed through the window before and during a run.
//
// Every step stays within the workspace and the range: a run lowers a range
// beyond what the workspace holds, and so does a change made while a run is
// paused (the Parameters dialog, a Load); a position past a lowered range
// finishes the phase with the range's last size.
#include "tests/shell/dialog_driver.h"
#include "tests/shell/shell_fixture.h"

#include <cstring>

namespace {

class RunRange : public ShellTest {
protected:
    // Opens the Parameters dialog after the nth step, there chooses the
    // largest size, and presses OK.
    void ChooseLargestAfterStep(int step, int largest) {
        OnDialog([largest](PlatformDialog* d) {
            Choose(d, controlLargestList, largest);
            Press(d, controlParametersOk);
        });
        session.afterStep = [this, step] {
            if (session.steps == step) Click(commandVariablesButton);
        };
    }
    // The largest size the run measured, in either table; -1 for none.
    int LargestMeasured() {
        int largest = -1;
        for (int i = 0; i < sizeCountMax; i++)
            for (int j = 0; j < tableColumns; j++)
                if (resultsTable.sp[i][j] > 0.0 || resultsTable.dp[i][j] > 0.0) largest = i;
        return largest;
    }
};

// A machine of 40 MB: the workspace holds 512K points.
class SmallMachine : public RunRange {
protected:
    uint64_t MemoryMB() override { return 40; }
    void SetUp() override {
        RunRange::SetUp();
        ASSERT_EQ(runSettings.maxPoints, 524288);
        ASSERT_EQ(runSettings.maxSizeIndex, 9);
    }
};

TEST_F(SmallMachine, RunLowersALargestSizeBeyondTheWorkspace) {
    SetRange(8, 8, 1);
    OnDialog([](PlatformDialog* d) {
        Choose(d, controlLargestList, 10);
        Press(d, controlParametersOk);
    });
    Click(commandVariablesButton);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(runSettings.maxSizeIndex, 10);  // the dialog offers every size
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(session.steps, 4);  // 256K and 512K, both precisions
    EXPECT_EQ(runSettings.maxSizeIndex, 9);
    EXPECT_EQ(LargestMeasured(), 9);
    EXPECT_EQ(CountOf(LogText(), "  1 Passes Min 256 K Max 512 K Max Seconds 15\n"), 1);
}

TEST_F(SmallMachine, ParametersRaisingTheRangeDuringARunKeepItToTheWorkspace) {
    SetRange(7, 8, 1);
    ChooseLargestAfterStep(1, 10);
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // 128K, then (tables cleared by the change) 256K and 512K; then double
    // precision 128K to 512K: never 1024K, and the run reaches its entry.
    EXPECT_EQ(session.steps, 6);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(runSettings.maxSizeIndex, 9);
    EXPECT_EQ(LargestMeasured(), 9);
    EXPECT_EQ(CountOf(LogText(), "  1 Passes Min 128 K Max 512 K Max Seconds 15\n"), 1);
}

TEST_F(SmallMachine, LoadRaisingTheRangeDuringARunKeepsItToTheWorkspace) {
    // An entry of a bigger machine: 1K to 1024K, one pass.
    SetRange(0, 10, 1);
    RefreshDateTime();
    memcpy(resultsTable.runStartText, resultsTable.dateTimeText, sizeof resultsTable.runStartText);
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "big.txt");
    ASSERT_EQ(WriteLogEntry(), 1);
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");

    SetRange(7, 8, 1);
    session.afterStep = [this] {
        if (session.steps != 1) return;
        DesktopScriptChoices({(startDirectory / "big.txt").string()});
        DesktopScriptAnswers({idNo});  // "Search for another graph?"
        Click(commandLoad);
    };
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // 128K, then the loaded range lowered to 1K-512K: the single precision
    // phase goes on from its second size (2K) to 512K, then double precision.
    EXPECT_EQ(session.steps, 1 + 9 + 10);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(runSettings.maxSizeIndex, 9);
    EXPECT_EQ(LargestMeasured(), 9);
    EXPECT_EQ(CountOf(LogText(), "  1 Passes Min 1 K Max 512 K Max Seconds 15\n"), 1);
}

using RunPosition = RunRange;

TEST_F(RunPosition, LargestLoweredBelowThePositionFinishesThePhaseWithIt) {
    SetRange(0, 5, 1);
    ChooseLargestAfterStep(4, 2);  // 1K to 8K measured; 16K would be next
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // 4K measured afresh, then double precision 1K to 4K
    EXPECT_EQ(session.steps, 4 + 1 + 3);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(LargestMeasured(), 2);
    EXPECT_EQ(CountCells(resultsTable.sp), 1);
    EXPECT_EQ(CountOf(LogText(), "  1 Passes Min 1 K Max 4 K Max Seconds 15\n"), 1);
}

// Lowered in the middle of a size's passes: the range's last size is
// measured afresh from its first pass, all three of them.
TEST_F(RunPosition, LargestLoweredAmidASizesPassesMeasuresTheLastSizeFromItsFirstPass) {
    SetRange(0, 5, 3);
    ChooseLargestAfterStep(13, 2);  // 1K to 8K, then the first pass of 16K
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // 4K's three passes, then double precision 1K to 4K
    EXPECT_EQ(session.steps, 13 + 3 + 9);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(CountCells(resultsTable.sp), 3);
    for (int j = 0; j < 3; j++) EXPECT_GT(resultsTable.sp[2][j], 0.0) << "pass " << j + 1;
    EXPECT_EQ(CountOf(LogText(), "  3 Passes Min 1 K Max 4 K Max Seconds 15\n"), 1);
}

TEST_F(RunPosition, PassesLoweredBelowThePassIndexEndTheSize) {
    SetRange(0, 0, 5);
    OnDialog([](PlatformDialog* d) {
        Type(d, controlPassesField, "2");
        Press(d, controlParametersOk);
    });
    session.afterStep = [this] {
        if (session.steps == 3) Click(commandVariablesButton);
    };
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // passIndex 3 is past 2 passes: one more step ends the size; then 2
    // double precision passes.
    EXPECT_EQ(session.steps, 3 + 1 + 2);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(CountOf(LogText(), "  2 Passes Min 1 K Max 1 K Max Seconds 15\n"), 1);
}

}  // namespace
