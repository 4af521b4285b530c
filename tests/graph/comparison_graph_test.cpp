// tests/graph/comparison_graph_test.cpp: the ratio graph of two logged sets: titles, texts, memory table, axis, bars.
#include "results/results.h"
#include "tests/graph/graph_fixture.h"

namespace {

constexpr int32_t kTitleWidth = 632 - 215;  // the title runs to the edge of the canvas
constexpr const char kCpuA[] = "GenuineIntel 2900 MHz";
constexpr const char kCpuB[] = "AuthenticAMD 3600 MHz";

}  // namespace

// Builds a comparison the way the window's command does: set A loaded and
// painted, captured, then set B loaded, painted and captured, which forms the
// ratios and paints once more. Set A holds 2.0 in five passes of every size;
// B holds 2.0 x the wanted ratio, 0.0 where a ratio is 0 (B never measured
// that size).
class ComparisonGraphTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        compareSet = CompareSet{};
        savedPaint = runHooks.paintGraphNow;
        runHooks.paintGraphNow = RedrawGraph;
    }
    void TearDown() override { runHooks.paintGraphNow = savedPaint; }

    void Compare(const double spRatio[sizeCountMax], const double dpRatio[sizeCountMax], int32_t versionA = 3,
                 int32_t versionB = 3) {
        LoadSet("Linux 6.1.0-18-amd64 x86_64", kCpuA, versionA, nullptr, nullptr);
        CaptureSetA();
        LoadSet("Linux 5.10.0-28-amd64 x86_64", kCpuB, versionB, spRatio, dpRatio);
        CaptureSetB();
    }

    // Every size at one ratio, in both precisions.
    void CompareAll(double ratio, int32_t versionA = 3, int32_t versionB = 3) {
        double r[sizeCountMax];
        for (double& v : r) v = ratio;
        Compare(r, r, versionA, versionB);
    }

private:
    static void LoadSet(const char* windows, const char* cpu, int32_t version, const double* spRatio,
                        const double* dpRatio) {
        ClearResults(runSettings.maxPasses);
        for (int32_t w = 0; w < sizeCountMax; w++)
            for (int32_t j = 0; j < runSettings.passes; j++) {
                resultsTable.sp[w][j] = 2.0 * (spRatio ? spRatio[w] : 1.0);
                resultsTable.dp[w][j] = 2.0 * (dpRatio ? dpRatio[w] : 1.0);
            }
        snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", windows);
        snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", cpu);
        compareSet.versionB = version;
        RedrawGraph();
    }

    void (*savedPaint)() = nullptr;
};

struct TitleCase {
    int32_t versionA, versionB, runActive;
    const char* title;
    uint32_t ink;
};

TEST_F(ComparisonGraphTest, TitleNamesTheVersionsAndWarnsWhenTheyDiffer) {
    const TitleCase cases[] = {
        {3, 3, 0, "FFT Results Comparison Version 3 Tests                               ", kBlack},
        {2, 2, 0, "FFT Results Comparison Version 2 Tests                               ", kBlack},
        {3, 2, 0, "Comparison WARNING A = Version 3 B = 2                              ", kRed},
        {2, 3, 0, "Comparison WARNING A = Version 2 B = 3                              ", kRed},
        // A run's banner comes before either title.
        {3, 2, 1, "Test Running - Press Esc Key To Kill If Running Time Too Long                  ", kRed},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        CompareAll(1.0, c.versionA, c.versionB);
        runState.runActive = c.runActive;
        RedrawGraph();
        ExpectText(215, 3, c.title, c.ink, kWhite, "Times New Roman", 16, kTitleWidth);
    }
}

TEST_F(ComparisonGraphTest, FixedLinesNameTheTwoSets) {
    CompareAll(1.0);
    ASSERT_EQ(runState.compareMode, 1);
    ExpectText(185, kH + 10, "  Speed Comparison of running times  >1 A is faster      ", kBlack, kWhite);
    ExpectText(10, kH - 2, "Size   KBytes Used  ", kBlack, kWhite);
    ExpectText(10, 2 * kH - 2, " K     SP     DP     ", kBlack, kWhite);
    ExpectText(285, 331 + kH, "Millisecs Ratio B/A ", kBlack, kWhite);
    // The Windows lines of the two sets as labels, their processor lines below.
    ExpectText(15, 365, "A Linux 6.1.0-18-amd64 x86_64  ", kBlack, kWhite);
    ExpectText(15, 365 + kH, "B Linux 5.10.0-28-amd64 x86_64  ", kBlack, kWhite);
    const char line1[] = "A GenuineIntel 2900 MHz ";
    ExpectText(15, 365 + 2 * kH, line1, kBlack, kWhite);
    ExpectText(15, 365 + 3 * kH, "B AuthenticAMD 3600 MHz ", kBlack, kWhite);
    // No date follows the first processor line.
    int32_t end = 15 + static_cast<int32_t>(strlen(line1)) * kCw;
    EXPECT_TRUE(AllOf(end, 365 + 2 * kH, end + 25 * kCw, 365 + 3 * kH - 1, kWhite));
}

struct MemoryRow {
    int32_t w;
    const char* sp;  // the whole SP line: size, then the cell
    const char* dp;  // the whole DP line: 11 blanks, then the cell
};

// The cells show the KBytes each size uses, whatever the ratios; the
// trailing blank of the rows below 16K proves that no "+" stands there.
TEST_F(ComparisonGraphTest, TableShowsTheMemoryOfEachSize) {
    double sp[sizeCountMax] = {1.5, 0.5, 1.0, 2.0, 1.25, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    Compare(sp, sp);
    const MemoryRow rows[] = {
        {0, "   1     16 ", "                28 "},  {3, "   8    128 ", "               224 "},
        {4, "  16    256+", "               448+"},  {5, "  32    512+", "               896+"},
        {10, "1024  16384+", "             28672+"},
    };
    for (const MemoryRow& r : rows) {
        SCOPED_TRACE(r.sp);
        ExpectText(0, 42 + 26 * r.w, r.sp, kBlack, kWhite);
        ExpectText(0, 42 + 26 * r.w + 13, r.dp, kBlack, kWhite);
    }
}

// The largest ratio 1.37 gives the automatic scale 2 and labels "%3.1f".
TEST_F(ComparisonGraphTest, AxisAndBarsFollowTheRatios) {
    double sp[sizeCountMax] = {1.37, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    double dp[sizeCountMax] = {0.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    Compare(sp, dp);
    ASSERT_EQ(GraphScale, 2.0);
    const char* labels[] = {"0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0"};
    ExpectText(135 - kCw / 2, 331, "0", kBlack, kWhite, "Courier New", 11, 0, 1);
    for (int32_t v = 1; v <= 10; v++) {
        int32_t p = v == 10 ? 0 : -1;  // three characters
        ExpectText(135 + 48 * v - 2 * kCw - p * kCw / 2, 331, labels[v - 1], kBlack, kWhite, "Courier New", 11, 0, 1);
    }
    // 480 x 1.37 / 2 = 328.8: the 1K SP lines end at x = 463, painted to 462.
    EXPECT_TRUE(AllOf(136, 45, 462, 49, kRed));
    EXPECT_EQ(Pixel(463, 45), kWhite);
    EXPECT_EQ(Pixel(136, 50), kWhite);  // five passes, five lines
    // 0.5 ends at 135 + 120; a ratio of 1 at the middle of the plot.
    EXPECT_EQ(Pixel(254, 58), kBlue);
    EXPECT_EQ(Pixel(255, 58), kWhite);
    EXPECT_EQ(Pixel(374, 45 + 26), kRed);
    EXPECT_EQ(Pixel(376, 45 + 26), kWhite);
    EXPECT_FALSE(AnyOf(616, 41, 631, 330, kRed));  // no marks with an automatic scale
}

TEST_F(ComparisonGraphTest, FixedScaleOfOneCutsRatiosWhereAIsFaster) {
    double sp[sizeCountMax] = {1.0, 1.0, 1.37, 1.0, 0.75, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    double dp[sizeCountMax] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.25, 1.0, 1.0, 1.0, 1.0};
    runSettings.graphScale = 1.0;
    Compare(sp, dp);
    ASSERT_EQ(GraphScale, 1.0);
    // Cut rows end at the right edge and carry a mark above their first line.
    EXPECT_TRUE(AllOf(136, 45 + 52, 614, 49 + 52, kRed));
    ExpectText(615, 41 + 52, ">", kRed, kWhite);
    EXPECT_TRUE(AllOf(136, 58 + 156, 614, 62 + 156, kBlue));
    ExpectText(615, 54 + 156, ">", kBlue, kWhite);
    // Below 1: to scale, 480 x 0.75 = 360 pixels; a ratio of exactly 1 is not cut.
    EXPECT_EQ(Pixel(494, 45 + 104), kRed);
    EXPECT_EQ(Pixel(495, 45 + 104), kWhite);
    EXPECT_EQ(Pixel(614, 58 + 104), kBlue);
    EXPECT_FALSE(AnyOf(616, 41 + 104, 631, 66 + 104, kRed));
    EXPECT_FALSE(AnyOf(616, 41 + 104, 631, 66 + 104, kBlue));
    EXPECT_FALSE(AnyOf(616, 41, 631, 66, kRed));
}

TEST_F(ComparisonGraphTest, SizeMeasuredInOneSetShowsNoBarsButItsMemory) {
    double r[sizeCountMax] = {1.0, 1.0, 1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    Compare(r, r);
    ASSERT_EQ(resultsTable.sp[3][0], 0.0);
    // Row 3's band, SP and DP lines, holds neither bar colour.
    EXPECT_FALSE(AnyOf(136, 45 + 78, 614, 69 + 78, kRed));
    EXPECT_FALSE(AnyOf(136, 45 + 78, 614, 69 + 78, kBlue));
    EXPECT_TRUE(AllOf(136, 45 + 52, 374, 49 + 52, kRed));  // its neighbours do have bars
    EXPECT_TRUE(AllOf(136, 58 + 104, 374, 62 + 104, kBlue));
    ExpectText(0, 42 + 78, "   8    128", kBlack, kWhite);
    ExpectText(0, 42 + 78 + 13, "               224", kBlack, kWhite);
}

// The next load or run clears compareMode; the tables still hold ratios,
// which the results graph then shows as milliseconds.
TEST_F(ComparisonGraphTest, ResultsGraphReturnsWithoutCompareMode) {
    double r[sizeCountMax] = {1.37, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    Compare(r, r);
    runState.compareMode = 0;
    RedrawGraph();
    ExpectText(215, 3, "Orvin's & Kel's Zyntrel Benchmark  Version 3.00                                      ", kBlack,
               kWhite, "Times New Roman", 16, kTitleWidth);
    ExpectText(185, kH + 10, "Memory used 16-28 x SP size, 28-52 x DP size, maximum 52 MB", kBlack, kWhite);
    ExpectText(10, kH - 2, "Size   Min Millisecs  ", kBlack, kWhite);
    ExpectText(285, 331 + kH, "Millisecs / K Size  ", kBlack, kWhite);
    ExpectText(15, 365, " 5 Passes, Min 1K, Max 1024K, Max Seconds 15    ", kBlack, kWhite);
    ExpectText(0, 42, "   1   1.37", kBlack, kWhite);
    ExpectText(0, 42 + 26 * 4, "  16   16.0", kBlack, kWhite);
    ExpectText(15, 365 + 2 * kH, "GenuineIntel 2900 MHz Tue Dec 22 13:47:25 2026", kBlack, kWhite);
}
