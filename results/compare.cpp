// results/compare.cpp: the two result sets of a comparison and the ratio tables B/A.
#include <cstdio>

#include "core/core.h"
#include "results/results.h"

CompareSet compareSet;

namespace {

// Rows and columns as the records name them, never beyond the tables.
int32_t CsRows() { return runSettings.sizeCount < sizeCountMax ? runSettings.sizeCount : sizeCountMax; }

int32_t CsColumns() { return runSettings.maxPasses < tableColumns ? runSettings.maxPasses : tableColumns; }

void CsCopyTable(double to[sizeCountMax][tableColumns], const double from[sizeCountMax][tableColumns]) {
    for (int32_t i = 0; i < CsRows(); i++)
        for (int32_t j = 0; j < CsColumns(); j++) to[i][j] = from[i][j];
}

// MinTimes as the latest paint left them, precision 0 single, 1 double.
void CsCopyMinTimes(double sp[sizeCountMax], double dp[sizeCountMax]) {
    for (int32_t i = 0; i < CsRows(); i++) {
        sp[i] = MinTimes[0][i];
        dp[i] = MinTimes[1][i];
    }
}

// Keeps B's cells and puts B/A in their place; 0.0 where either set has no value.
void CsFormRatios(double cells[sizeCountMax][tableColumns], double b[sizeCountMax][tableColumns],
                  const double a[sizeCountMax][tableColumns]) {
    for (int32_t i = 0; i < CsRows(); i++)
        for (int32_t j = 0; j < CsColumns(); j++) {
            b[i][j] = cells[i][j];
            cells[i][j] = b[i][j] * a[i][j] > 0.0 ? b[i][j] / a[i][j] : 0.0;
        }
}

// The beginning of a Windows line that the comparison shows as a set's label.
void CsLabel(char* label, size_t size) { snprintf(label, size, "%.48s", systemSummary.windowsText); }

}  // namespace

void ClearCompareSets() {
    for (int32_t i = 0; i < CsRows(); i++)
        for (int32_t j = 0; j < CsColumns(); j++) {
            compareSet.spA[i][j] = 0.0;
            compareSet.dpA[i][j] = 0.0;
            compareSet.spB[i][j] = 0.0;
            compareSet.dpB[i][j] = 0.0;
        }
}

void CaptureSetA() {
    CsCopyTable(compareSet.spA, resultsTable.sp);
    CsCopyTable(compareSet.dpA, resultsTable.dp);
    CsCopyMinTimes(compareSet.spMinA, compareSet.dpMinA);
    CsLabel(compareSet.labelA, sizeof compareSet.labelA);
    snprintf(compareSet.cpuLineA, sizeof compareSet.cpuLineA, "%s", systemSummary.cpuText);
    compareSet.versionA = compareSet.versionB;
}

void CaptureSetB() {
    CsCopyMinTimes(compareSet.spMinB, compareSet.dpMinB);
    CsFormRatios(resultsTable.sp, compareSet.spB, compareSet.spA);
    CsFormRatios(resultsTable.dp, compareSet.dpB, compareSet.dpA);
    CsLabel(compareSet.labelB, sizeof compareSet.labelB);
    // The shared summary lines now carry the two processors: A's here, B's
    // in cpuText as loaded.
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", compareSet.cpuLineA);
    runState.compareMode = 1;
    if (runHooks.paintGraphNow) runHooks.paintGraphNow();
}
