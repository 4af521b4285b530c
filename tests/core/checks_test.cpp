// tests/core/checks_test.cpp: the check lines, the minimum of a size, the timer and date text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/core.h"
#include "tests/whole_match.h"

namespace {

// Tests the lines of text that the single and double precision checks leave in the results table,
// then the minimum of a size, the timer and the date text. The check tests share one workspace of
// 16384 points, carved once for the suite, and fill 1024 points of it by a real transform or by
// hand. The point count goes into the run state before the check is called, since the check takes
// no arguments.
class Checks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static void* block = std::aligned_alloc(16, size_t(workspaceBytesPerPoint) << 14);
        CarveWorkspace(block, 1 << 14);
        runSettings.sizeCount = 11;
    }
};

TEST_F(Checks, LineOfA1KTransformShowsPeakInBin64) {
    MakeBitReverseTable(10);
    MakeTwiddlesSP(1024, -1);
    MakeSignalSP(1024, 64.0f, 64.0f);
    FftBurstSP(10, 1024);
    runState.spPoints = 1024;
    CheckSP();
    // peak within 1e-5 of 1, printed in 14 places; the other two small
    const char form[] =
        R"( Checks SP   (1\.0000[0-9]{2}e\+00|9\.9999[0-9]{2}e-01)  [0-9]\.[0-9]{6}e-[0-9]{2}  [0-9]\.[0-9]{6}e-[0-9]{2})";
    EXPECT_TRUE(MatchesWhole(resultsTable.spCheckText, form)) << resultsTable.spCheckText;

    // The bit reversal table made above for 2^10 points serves this transform too; only twiddles
    // and signal are made again in double.
    MakeTwiddlesDP(1024, -1);
    MakeSignalDP(1024, 64.0, 64.0);
    FftBurstDP(10, 1024);
    runState.dpPoints = 1024;
    CheckDP();
    const char formDP[] = R"( Checks DP   1\.000000e\+00  [0-9]\.[0-9]{6}e-[0-9]{2}  [0-9]\.[0-9]{6}e-[0-9]{2})";
    EXPECT_TRUE(MatchesWhole(resultsTable.dpCheckText, formDP)) << resultsTable.dpCheckText;
}

TEST_F(Checks, ExactToneGivesZerosAndNaNNeverWins) {
    ComplexDP* x = WorkDP();
    for (int i = 0; i < 1024; i++) x[i] = {0.0, 0.0};
    x[0] = {5.0, 0.0};  // bin 0 is never looked at
    // The power is 0.36 + 0.64 = 1, so this bin is the peak and every other bin that counts is
    // zero.
    x[64] = {0.6, 0.8};
    runState.dpPoints = 1024;
    CheckDP();
    EXPECT_STREQ(resultsTable.dpCheckText, " Checks DP   1.000000e+00  0.000000e+00  0.000000e+00");

    // Comparisons with a NaN are false, so it must neither become the maximum nor keep bin 4
    // behind it from doing so.
    x[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    x[4] = {0.5, 0.0};
    CheckDP();
    // max is 0.25 from bin 4; the mean takes the NaN (the C library prints it)
    EXPECT_STREQ(resultsTable.dpCheckText, " Checks DP   1.000000e+00  2.500000e-01         nan");
}

TEST_F(Checks, MeanIsOverAllBinsButZeroAndPeak) {
    ComplexSP* x = WorkSP();
    // Bin 0 and the peak drop out of both sum and count: 1023 powers over 1022 bins would print
    // 1.000978e+00.
    for (int i = 0; i < 1024; i++) x[i] = {1.0f, 0.0f};
    runState.spPoints = 1024;
    CheckSP();
    // 1022 bins of power 1: mean exactly 1
    EXPECT_STREQ(resultsTable.spCheckText, " Checks SP   1.000000e+00  1.000000e+00  1.000000e+00");
}

TEST_F(Checks, Version2SumsInTheDataPrecision) {
    ComplexSP* x = WorkSP();
    for (int i = 0; i < 1024; i++) x[i] = {0.1f, 0.0f};
    runState.spPoints = 1024;
    programEdition = 3;
    CheckSP();
    std::string version3 = resultsTable.spCheckText;
    programEdition = 2;
    CheckSP();
    std::string version2 = resultsTable.spCheckText;
    programEdition = 3;
    // 1022 powers of 0.01 summed in double give the mean to seven digits; a
    // float sum drifts in the fifth.
    EXPECT_EQ(version3, " Checks SP   1.000000e-02  1.000000e-02  1.000000e-02");
    // The label, peak and maximum with their spaces fill characters 0 to 40, so the mean starts at
    // 41.
    EXPECT_EQ(version2.substr(0, 40), version3.substr(0, 40)) << "peak and max agree";
    EXPECT_NE(version2, version3);
    double mean2 = std::stod(version2.substr(41));
    EXPECT_NEAR(mean2, 0.01, 1e-6);
}

TEST(SizeMinimum, LooksAtTheFirstPassesColumnsOnly) {
    // Static storage starts as zeros, and a zero cell means no value: the minimum skips it.
    static double table[sizeCountMax][tableColumns];
    table[2][0] = 0.0;
    table[2][1] = 2.5;
    table[2][2] = 1.5;
    table[2][3] = 0.9;  // beyond passes
    runSettings.passes = 3;
    EXPECT_EQ(SizeMinimum(table, 2), 1.5);
    runSettings.passes = 1;
    EXPECT_EQ(SizeMinimum(table, 2), 0.0) << "only column 0, which has no value";
    runSettings.passes = 12;
    EXPECT_EQ(SizeMinimum(table, 2), 0.9);
}

TEST(Timer, MeasuresFromOneStart) {
    StartTimer();
    double first = StopTimer();
    volatile double sink = 0;
    for (int i = 0; i < 100000; i++) sink = sink + i;
    // Stopping does not restart the timer, so this reading includes the first one's time as well.
    double second = StopTimer();
    EXPECT_GE(first, 0.0);
    EXPECT_GT(second, first);
    EXPECT_EQ(runState.lastSeconds, second);
}

TEST(DateText, IsCtimeFormWithLineFeed) {
    RefreshDateTime();
    const char form[] = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n";
    EXPECT_TRUE(MatchesWhole(resultsTable.dateTimeText, form)) << resultsTable.dateTimeText;
    // The form has 24 characters and the line feed; a day below 10 is padded with a space.
    EXPECT_EQ(strlen(resultsTable.dateTimeText), 25u);
}

}  // namespace
