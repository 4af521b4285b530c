// graph/prepare_graph.cpp: the plotted values, over-scale flags, minimum times and axis maximum of a paint.
#include "graph/graph.h"

double PlotValues[2][sizeCountMax][plotColumns];
int32_t OverScale[2][sizeCountMax];
double GraphScale;

// Every cell of every row and column is plotted, inside the run's range or
// not; a fixed scale cuts a cell that exceeds it and flags the row.
static void PlotTable(const double table[sizeCountMax][tableColumns], int32_t precision) {
    double fixed = runSettings.graphScale;
    for (int32_t w = 0; w < runSettings.sizeCount; w++) {
        OverScale[precision][w] = 0;
        for (int32_t j = 0; j < runSettings.maxPasses; j++) {
            double v = table[w][j];
            if (fixed > 0.0 && v > fixed) {
                v = fixed;
                OverScale[precision][w] = 1;
            }
            PlotValues[precision][w][j] = v;
        }
    }
}

// Largest plotted value of the run's sizes and passes, from 0.0.
static double LargestPlotted() {
    double r = 0.0;
    for (int32_t p = precisionSp; p <= precisionDp; p++)
        for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++)
            for (int32_t j = 0; j < runSettings.passes; j++)
                if (PlotValues[p][i][j] > r) r = PlotValues[p][i][j];
    return r;
}

// The first of 0.001, 0.002 ... 0.01, 0.01, 0.02 ... 10,000,000 that is not
// below r, compared exactly. Above the last candidate, which no timing or
// ratio reaches, the axis stays at it and the longest bars run past the frame.
static double AxisMaximum(double r) {
    double c = 0.0;
    double b = 0.001;
    for (int32_t decade = 0; decade < 10; decade++, b *= 10.0)
        for (int32_t j = 1; j <= 10; j++) {
            c = j * b;
            if (r <= c) return c;
        }
    return c;
}

void PrepareGraph() {
    PlotTable(resultsTable.sp, precisionSp);
    PlotTable(resultsTable.dp, precisionDp);

    for (int32_t i = 0; i < sizeCountMax; i++) {
        MinTimes[precisionSp][i] = 0.0;
        MinTimes[precisionDp][i] = 0.0;
    }
    // The raw cells, never the plotted values; SizeMinimum gives 0.0 for none.
    for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++) {
        double m = SizeMinimum(resultsTable.sp, i);
        if (m > 0.0) MinTimes[precisionSp][i] = runSettings.sizeK[i] * m;
        m = SizeMinimum(resultsTable.dp, i);
        if (m > 0.0) MinTimes[precisionDp][i] = runSettings.sizeK[i] * m;
    }

    double r = runSettings.graphScale > 0.0 ? runSettings.graphScale : LargestPlotted();
    GraphScale = AxisMaximum(r);
}
