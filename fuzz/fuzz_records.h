// fuzz/fuzz_records.h: the shared records as a batch session has them, fresh for every input, and the checks on what a load left.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "fuzz/fuzz_check.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"
#include "results/results.h"
#include "tests/results/fresh_records.h"

// The graph of every entry loaded is painted on a surface the size of the
// window: the painter's arithmetic meets whatever the reader produced.
inline void FuzzPaint() {
    static GraphCanvas* surface = PlatformCreateCanvas(632, 434);
    PaintGraph(surface, runSettings.sizeCount, runSettings.sizeCount);
}

inline void FuzzFreshRecords() {
    FreshRecords("Zyntrel.txt");
    snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%s", "fuzz.txt");
    // Unscripted questions are answered Yes: every entry is paged through.
    runHooks.paintGraphNow = FuzzPaint;
}

// What any load must leave: settings inside the tables, finite cells, and
// nothing outside the entry's rows and passes.
inline void FuzzCheckLoaded() {
    FUZZ_CHECK(runSettings.passes >= 1 && runSettings.passes <= runSettings.maxPasses);
    FUZZ_CHECK(runSettings.minSizeIndex >= 0 && runSettings.minSizeIndex <= runSettings.maxSizeIndex);
    FUZZ_CHECK(runSettings.maxSizeIndex < sizeCountMax);
    FUZZ_CHECK(runSettings.maxSeconds > 0);
    FUZZ_CHECK(lastLoadedCutFrom == -1 ||
               (lastLoadedCutFrom >= runSettings.minSizeIndex && lastLoadedCutFrom <= runSettings.maxSizeIndex));
    for (int32_t i = 0; i < sizeCountMax; i++)
        for (int32_t j = 0; j < tableColumns; j++) {
            double cells[2] = {resultsTable.sp[i][j], resultsTable.dp[i][j]};
            for (double cell : cells) {
                FUZZ_CHECK(std::isfinite(cell));
                if (lastLoadedEntry > 0 &&
                    (i < runSettings.minSizeIndex || i > runSettings.maxSizeIndex || j >= runSettings.passes))
                    FUZZ_CHECK(cell == 0.0);
            }
        }
    FUZZ_CHECK(strlen(resultsTable.versionText) < sizeof resultsTable.versionText);
    FUZZ_CHECK(strlen(systemSummary.windowsText) < sizeof systemSummary.windowsText);
}
