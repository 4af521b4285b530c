// bench/paint_bench.cpp: one full paint of the graph, as follows every measurement step (it should stay under 5 ms).
#include <benchmark/benchmark.h>

#include "core/core.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"

namespace {

// 12 passes at every size with a row flashing: all 264 bar lines and every
// text of the picture are drawn on the 632 x 434 window surface. A fixed
// scale of 0.01 cuts every bar, adding the 22 ">" marks.
void BM_PaintGraph(benchmark::State& state, double graphScale) {
    InitRunSettings();
    runSettings.passes = 12;
    runSettings.graphScale = graphScale;
    for (int32_t i = 0; i < sizeCountMax; i++)
        for (int32_t j = 0; j < 12; j++) {
            resultsTable.sp[i][j] = 0.02 * (i + 1) * (1.0 + 0.01 * j);
            resultsTable.dp[i][j] = 0.03 * (i + 1) * (1.0 + 0.01 * j);
        }
    runState.runActive = 1;
    runState.spHighlight = 1;
    runState.currentSizeIndex = 5;
    for (auto _ : state) {
        GraphCanvas* surface = PlatformBeginWindowPaint();
        PaintGraph(surface, runSettings.sizeCount, runSettings.sizeCount);
        PlatformEndWindowPaint(surface);
    }
}
BENCHMARK_CAPTURE(BM_PaintGraph, automatic_scale, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintGraph, every_row_marked, 0.01)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
