// tests/graph/prepare_graph_test.cpp: the axis maximum, the cut to a fixed scale and the minimum times.
#include <cmath>

#include "tests/graph/graph_fixture.h"

using PrepareGraphTest = GraphTest;

struct AutoScaleCase {
    double largest;  // 0.0: no values at all
    double scale;
};

TEST_F(PrepareGraphTest, AutomaticScaleIsTheFirstCandidateNotBelowTheLargestValue) {
    const AutoScaleCase cases[] = {
        {0.37, 0.4},    {1.0, 1.0},      {1.02, 2.0},
        {12.5, 20.0},   {0.0042, 0.005}, {0.0, 0.001},
        {0.001, 0.001}, {1.37, 2.0},     {9999999.0, 10000000.0},
    };
    for (const AutoScaleCase& c : cases) {
        ClearResults(runSettings.maxPasses);
        resultsTable.sp[3][0] = c.largest / 2;
        resultsTable.dp[6][2] = c.largest;  // the largest may sit in either table
        PrepareGraph();
        EXPECT_DOUBLE_EQ(GraphScale, c.scale) << "largest " << c.largest;
    }
}

TEST_F(PrepareGraphTest, NoValuesGiveTheSmallestScaleAndNothingElse) {
    PrepareGraph();
    EXPECT_EQ(GraphScale, 0.001);
    for (int32_t p = 0; p < 2; p++)
        for (int32_t i = 0; i < sizeCountMax; i++) {
            EXPECT_EQ(MinTimes[p][i], 0.0);
            EXPECT_EQ(OverScale[p][i], 0);
        }
}

// Every selectable fixed scale is a candidate itself, compared exactly.
TEST_F(PrepareGraphTest, EveryScaleChoiceIsItsOwnAxisMaximum) {
    resultsTable.sp[0][0] = 50.0;
    for (double choice : runSettings.scaleChoices) {
        runSettings.graphScale = choice;
        PrepareGraph();
        EXPECT_EQ(GraphScale, choice);
    }
}

TEST_F(PrepareGraphTest, FixedScaleCutsOnlyCellsAboveIt) {
    runSettings.graphScale = 0.5;
    resultsTable.sp[2][1] = 0.5;                       // equal: kept, no flag
    resultsTable.sp[4][3] = std::nextafter(0.5, 1.0);  // just above: cut, flagged
    resultsTable.dp[4][0] = 7.0;
    resultsTable.dp[4][1] = 0.25;
    PrepareGraph();
    EXPECT_EQ(PlotValues[precisionSp][2][1], 0.5);
    EXPECT_EQ(OverScale[precisionSp][2], 0);
    EXPECT_EQ(PlotValues[precisionSp][4][3], 0.5);
    EXPECT_EQ(OverScale[precisionSp][4], 1);
    EXPECT_EQ(PlotValues[precisionDp][4][0], 0.5);
    EXPECT_EQ(PlotValues[precisionDp][4][1], 0.25);
    EXPECT_EQ(OverScale[precisionDp][4], 1);
    EXPECT_EQ(OverScale[precisionDp][2], 0);
    // The minimum times come from the raw cells, never the cut ones.
    EXPECT_DOUBLE_EQ(MinTimes[precisionDp][4], 16 * 0.25);
    EXPECT_DOUBLE_EQ(MinTimes[precisionSp][4], 16 * std::nextafter(0.5, 1.0));
}

// Cells outside the run's sizes and passes are plotted and can be flagged,
// but change neither the automatic scale nor the minimum times.
TEST_F(PrepareGraphTest, CellsOutsideTheRunArePlottedButNotCounted) {
    runSettings.minSizeIndex = 2;
    runSettings.maxSizeIndex = 5;
    runSettings.passes = 3;
    resultsTable.sp[3][0] = 0.3;
    resultsTable.sp[1][0] = 8.0;   // row below the range
    resultsTable.dp[7][1] = 9.0;   // row above the range
    resultsTable.sp[4][3] = 6.0;   // column beyond the passes
    resultsTable.dp[5][11] = 5.0;  // last column
    PrepareGraph();
    EXPECT_DOUBLE_EQ(GraphScale, 0.3);
    EXPECT_EQ(PlotValues[precisionSp][1][0], 8.0);
    EXPECT_EQ(PlotValues[precisionDp][7][1], 9.0);
    EXPECT_EQ(PlotValues[precisionDp][5][11], 5.0);
    EXPECT_EQ(MinTimes[precisionSp][1], 0.0);
    EXPECT_EQ(MinTimes[precisionDp][7], 0.0);
    EXPECT_EQ(MinTimes[precisionSp][4], 0.0);  // only column 3 holds a value
    EXPECT_EQ(MinTimes[precisionDp][5], 0.0);
    EXPECT_DOUBLE_EQ(MinTimes[precisionSp][3], 8 * 0.3);

    runSettings.graphScale = 1.0;
    PrepareGraph();
    EXPECT_EQ(OverScale[precisionSp][1], 1);
    EXPECT_EQ(OverScale[precisionDp][7], 1);
    EXPECT_EQ(OverScale[precisionSp][4], 1);
    EXPECT_EQ(OverScale[precisionDp][5], 1);
    EXPECT_EQ(OverScale[precisionSp][3], 0);
}

TEST_F(PrepareGraphTest, MinimumTimeIsTheSmallestOfThePassesTimesTheSize) {
    runSettings.passes = 3;
    const double row[] = {0.0, 2.5, 1.5, 0.9};  // column 3 is beyond the passes
    for (int32_t j = 0; j < 4; j++) resultsTable.sp[2][j] = row[j];
    resultsTable.dp[10][0] = 0.125;
    PrepareGraph();
    EXPECT_DOUBLE_EQ(MinTimes[precisionSp][2], 6.0);
    EXPECT_DOUBLE_EQ(MinTimes[precisionDp][10], 128.0);

    // Every paint rewrites all entries: a size that lost its values is 0.0 again.
    ClearResults(runSettings.maxPasses);
    PrepareGraph();
    EXPECT_EQ(MinTimes[precisionSp][2], 0.0);
    EXPECT_EQ(MinTimes[precisionDp][10], 0.0);
}
