// core/records.cpp: the shared records and their start-up values.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/core.h"

namespace {

// The start-up values, the log's name copied from its constant.
constexpr RunSettings StartSettings() {
    RunSettings settings = {
        .sizeCount = sizeCountMax,
        .passes = startPasses,
        .maxPasses = mostPasses,
        .maxSeconds = startMaxSeconds,
        .minSizeIndex = 0,
        .maxSizeIndex = largestSizeIndex,
        .maxPoints = int32_t{1} << SizeExponentOf(largestSizeIndex),
        .workspaceBytesPerPoint = workspaceBytesPerPoint,
        .logFileName = "",
        .imageFileName = "Zyntrel.bmp",
        .startDirectory = "",
        .scaleIndex = 0,
        .graphScale = 0.0,
        .sizeK = {},
        .scaleChoices = {},
    };
    // The array size counts the terminating zero, so a name that passes this check is copied whole
    // and stays a closed string.
    static_assert(sizeof startLogFileName <= sizeof settings.logFileName);
    std::copy(std::begin(startLogFileName), std::end(startLogFileName), settings.logFileName);
    return settings;
}

}  // namespace

// Filled at compile time, so start-up code in other files can't see it half set. The sizeK and
// scaleChoices lists stay zero until InitRunSettings runs.
constinit RunSettings runSettings = StartSettings();
ResultsTable resultsTable;
RunState runState;
SystemSummary systemSummary;
FileChoice fileChoice;
double MinTimes[2][sizeCountMax];
int32_t programEdition = 3;

const char* ProgramVersionLabel() { return programEdition == 2 ? " Version 2.00" : " Version 3.00"; }

// Resets only the smallest size, the lists, the cells and the version label; passes, time limit
// and largest size keep their values.
void InitRunSettings() {
    runSettings.minSizeIndex = 0;
    for (int32_t i = 0; i < runSettings.sizeCount; i++) runSettings.sizeK[i] = SizeKOf(i);
    ClearResults(runSettings.maxPasses);
    // 10 .. 1, 0.9 .. 0.1, 0.09 .. 0.01, 0.009 .. 0.001; entries 9, 18 and 27
    // are named twice with the same value, the later rule writing last.
    for (int32_t j = 0; j < 10; j++) {
        // With j = 3, v is 7 and entries 3, 12, 21 and 30 become 7, 0.7, 0.07 and 0.007. The
        // highest index written is 27 + 9 = 36, the last of the 37 choices.
        double v = 10 - j;
        runSettings.scaleChoices[j] = v;
        runSettings.scaleChoices[9 + j] = v * 0.1;
        runSettings.scaleChoices[18 + j] = v * 0.01;
        runSettings.scaleChoices[27 + j] = v * 0.001;
    }
    snprintf(resultsTable.versionText, sizeof resultsTable.versionText, "%s", ProgramVersionLabel());
}

// Clears both precisions. The count must not exceed tableColumns, since nothing here checks it.
void ClearResults(int32_t columns) {
    for (int32_t i = 0; i < runSettings.sizeCount; i++)
        for (int32_t j = 0; j < columns; j++) {
            resultsTable.sp[i][j] = 0.0;
            resultsTable.dp[i][j] = 0.0;
        }
}

// Run at the first double precision step, where the single precision cells just measured must
// survive.
void ClearDpResults(int32_t columns) {
    for (int32_t i = 0; i < runSettings.sizeCount; i++)
        for (int32_t j = 0; j < columns; j++) resultsTable.dp[i][j] = 0.0;
}

double SizeMinimumOf(const double table[sizeCountMax][tableColumns], int32_t sizeIndex, int32_t passes) {
    // Doubles as the "nothing found" mark: cells of 0.0 are skipped, so 0.0, 3.2, 2.9 gives 2.9,
    // and a row with no cell below this limit gives 0.0.
    const double noValue = 10000000.0;
    double minimum = noValue;
    for (int32_t j = 0; j < passes; j++) {
        double cell = table[sizeIndex][j];
        if (cell > 0.0 && cell < minimum) minimum = cell;
    }
    return minimum < noValue ? minimum : 0.0;
}

double SizeMinimum(const double table[sizeCountMax][tableColumns], int32_t sizeIndex) {
    return SizeMinimumOf(table, sizeIndex, runSettings.passes);
}
