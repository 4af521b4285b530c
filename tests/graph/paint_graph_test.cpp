// tests/graph/paint_graph_test.cpp: pixel probes of painted graphs: frame, grid, bars, marks, texts, highlights.
#include <set>

#include "tests/graph/graph_fixture.h"

using PaintGraphTest = GraphTest;

TEST_F(PaintGraphTest, RedrawSetsTheIdleTitleAndPaintsTheWindow) {
    runState.runActive = 1;
    RedrawGraph();
    EXPECT_EQ(HeadlessMainWindow().title, " Zyntrel Benchmark  ");
    ASSERT_NE(HeadlessWindowCanvas(), nullptr);
    EXPECT_EQ(CanvasRect.right, 632);
    EXPECT_EQ(CanvasRect.bottom, 434);
    EXPECT_EQ(Pixel(135, 200), kBlack);  // the frame's left edge
}

TEST_F(PaintGraphTest, CanvasRectIsTheClientWidthLoweredToAMultipleOfFour) {
    const int32_t cases[][2] = {{634, 632}, {633, 632}, {632, 632}, {631, 628}, {3, 0}};
    for (const auto& c : cases) {
        HeadlessSetClientSize(c[0], 300);
        RedrawGraph();
        EXPECT_EQ(CanvasRect.left, 0);
        EXPECT_EQ(CanvasRect.top, 0);
        EXPECT_EQ(CanvasRect.right, c[1]) << "client width " << c[0];
        EXPECT_EQ(CanvasRect.bottom, 300);
    }
}

TEST_F(PaintGraphTest, FrameAndGridLinesLeaveTheirEndPoints) {
    RedrawGraph();
    EXPECT_TRUE(AllOf(135, 44, 135, 330, kBlack));
    EXPECT_TRUE(AllOf(135, 330, 615, 330, kBlack));
    EXPECT_TRUE(AllOf(615, 44, 615, 330, kBlack));
    EXPECT_TRUE(AllOf(133, 44, 615, 44, kBlack));  // the closing edge stops at 133
    EXPECT_EQ(Pixel(132, 44), kWhite);
    EXPECT_EQ(Pixel(134, 330), kWhite);  // the bottom edge starts at the left edge
    EXPECT_EQ(Pixel(616, 200), kWhite);
    for (int32_t v = 1; v <= 9; v++) {
        int32_t x = 135 + 48 * v;
        EXPECT_TRUE(AllOf(x, 44, x, 331, kBlack)) << "grid x " << x;  // with a tick below the frame
        EXPECT_EQ(Pixel(x, 43), kWhite);
        EXPECT_EQ(Pixel(x, 332), kWhite);
        EXPECT_EQ(Pixel(x + 1, 200), kWhite);
    }
}

// The background leaves the child buttons' strip and the columns right of
// CanvasRect to the window, so a dark surface shows through there.
TEST_F(PaintGraphTest, BackgroundLeavesTheButtonStripUnpainted) {
    GraphCanvas* surface = PlatformCreateCanvas(634, 434);
    CanvasObject* brush = PlatformCanvasMakeBrush(surface, kBlack);
    CanvasObject* old = PlatformCanvasSelect(surface, brush);
    PlatformCanvasRectangle(surface, 0, 0, 633, 433);
    PlatformCanvasSelect(surface, old);
    PlatformCanvasRelease(surface, brush);

    PaintGraph(surface, 11, 11);
    auto at = [&](int32_t x, int32_t y) { return PlatformCanvasPixel(surface, x, y); };
    for (int32_t y = 364; y <= 387; y++) {
        EXPECT_EQ(at(379, y), kBlack);
        EXPECT_EQ(at(631, y), kBlack);
        EXPECT_EQ(at(378, y), kWhite);
    }
    EXPECT_EQ(at(500, 363), kWhite);
    EXPECT_EQ(at(500, 388), kWhite);
    EXPECT_EQ(at(631, 433), kWhite);
    EXPECT_EQ(at(632, 10), kBlack);
    EXPECT_EQ(at(633, 433), kBlack);
    PlatformDestroyCanvas(surface);
}

TEST_F(PaintGraphTest, BarsAreOneLinePerPassEndingBeforeTheirScaledLength) {
    runSettings.passes = 12;
    for (int32_t j = 0; j < 12; j++) {
        resultsTable.sp[1][j] = 1.0;  // the largest value: GraphScale 1
        resultsTable.dp[1][j] = 0.25;
    }
    resultsTable.sp[4][0] = 0.5;
    resultsTable.sp[4][1] = 0.5;
    resultsTable.sp[4][2] = 0.5;
    RedrawGraph();
    ASSERT_EQ(GraphScale, 1.0);
    // Row 1: SP lines y = 71 to 82, an empty row, DP lines 84 to 95.
    EXPECT_TRUE(AllOf(136, 71, 182, 82, kRed));
    EXPECT_TRUE(AllOf(610, 71, 614, 82, kRed));  // equal to GraphScale: up to x = 614
    EXPECT_FALSE(AnyOf(136, 83, 614, 83, kRed));
    EXPECT_FALSE(AnyOf(136, 83, 614, 83, kBlue));
    EXPECT_TRUE(AllOf(136, 84, 182, 95, kBlue));
    EXPECT_EQ(Pixel(254, 90), kBlue);  // 480 x 0.25 = 120 pixels: 135 to 254
    EXPECT_EQ(Pixel(255, 90), kWhite);
    EXPECT_EQ(Pixel(136, 70), kWhite);
    EXPECT_EQ(Pixel(136, 96), kWhite);
    // Row 4: three passes give three lines, y = 149 to 151.
    EXPECT_TRUE(AllOf(136, 149, 182, 151, kRed));
    EXPECT_EQ(Pixel(374, 151), kRed);
    EXPECT_EQ(Pixel(376, 151), kWhite);
    EXPECT_EQ(Pixel(136, 152), kWhite);
    EXPECT_EQ(Pixel(136, 148), kWhite);
    // No marks without a fixed scale.
    EXPECT_FALSE(AnyOf(615 + 1, 41, 631, 330, kRed));
}

// A row outside the run's range does not count for the automatic scale, so
// its bar may run past the frame to the edge of the client area.
TEST_F(PaintGraphTest, BarsOutsideTheRunRunPastTheFrame) {
    runSettings.minSizeIndex = 1;
    resultsTable.sp[0][0] = 5.0;
    resultsTable.sp[1][0] = 1.0;
    RedrawGraph();
    ASSERT_EQ(GraphScale, 1.0);
    EXPECT_TRUE(AllOf(616, 45, 631, 45, kRed));
    EXPECT_EQ(Pixel(615, 45), kRed);
    EXPECT_EQ(Pixel(615, 71), kBlack);  // row 1 ends at 614, before the frame
}

TEST_F(PaintGraphTest, FixedScaleCutsBarsAtTheEdgeAndMarksTheirRows) {
    runSettings.graphScale = 0.5;
    resultsTable.sp[3][0] = 2.0;
    resultsTable.dp[5][0] = 0.9;
    resultsTable.sp[6][0] = 0.4;  // below the scale: no mark
    RedrawGraph();
    EXPECT_EQ(Pixel(614, 45 + 26 * 3), kRed);
    EXPECT_EQ(Pixel(614, 58 + 26 * 5), kBlue);
    // The marks stand at (615, 41 + 26w) and (615, 54 + 26w), text on white.
    ExpectText(615, 41 + 26 * 3, ">", kRed, kWhite);
    ExpectText(615, 54 + 26 * 5, ">", kBlue, kWhite);
    EXPECT_TRUE(AnyOf(616, 41 + 26 * 3, 621, 52 + 26 * 3, kRed));
    EXPECT_FALSE(AnyOf(616, 41 + 26 * 6, 631, 52 + 26 * 6, kRed));
    EXPECT_FALSE(AnyOf(616, 41 + 26 * 3, 631, 52 + 26 * 3, kBlue));
}

TEST_F(PaintGraphTest, FixedTextsStandAtTheirPlaces) {
    runSettings.passes = 3;
    runSettings.minSizeIndex = 1;
    runSettings.maxSizeIndex = 10;
    runSettings.maxSeconds = 20;
    resultsTable.sp[10][0] = 0.125;  // 1024K: 128 milliseconds
    resultsTable.dp[2][1] = 0.0125;  // 4K: 0.05
    resultsTable.sp[0][0] = 0.5;     // outside the range: blank cell
    RedrawGraph();
    ExpectText(185, 22, "Memory used 16-28 x SP size, 28-52 x DP size, maximum 52 MB", kBlack, kWhite);
    ExpectText(10, 10, "Size   Min Millisecs  ", kBlack, kWhite);
    ExpectText(10, 22, " K     SP     DP     ", kBlack, kWhite);
    ExpectText(285, 343, "Millisecs / K Size  ", kBlack, kWhite);
    ExpectText(15, 365, " 3 Passes, Min 2K, Max 1024K, Max Seconds 20    ", kBlack, kWhite);
    ExpectText(15, 377, " Memory Size 8192000 KBytes     ", kBlack, kWhite);
    ExpectText(5, 335, "Key ", kBlack, kWhite);
    ExpectText(45, 335, "  SP", kWhite, kRed);
    ExpectText(95, 335, "  DP", kWhite, kBlue);
    ExpectText(0, 42, "   1       ", kBlack, kWhite);
    ExpectText(0, 42 + 26 * 10, "1024    128", kBlack, kWhite);
    ExpectText(0, 42 + 26 * 2 + 13, "             0.050", kBlack, kWhite);
    ExpectText(15, 389, "Linux 6.1.0 x86_64 Tue Dec 22 13:47:25 2026", kBlack, kWhite);
    ExpectText(15, 401, "GenuineIntel 2900 MHz ", kBlack, kWhite);
    ExpectText(215, 3, "Orvin's & Kel's Zyntrel Benchmark  Version 3.00                                      ", kBlack,
               kWhite, "Times New Roman", 16, 632 - 215);
}

TEST_F(PaintGraphTest, RunningBannerTakesTheTitleInRed) {
    runState.runActive = 1;
    RedrawGraph();
    ExpectText(215, 3, "Test Running - Press Esc Key To Kill If Running Time Too Long                  ", kRed, kWhite,
               "Times New Roman", 16, 632 - 215);
}

TEST_F(PaintGraphTest, LiveResultsShowTheTimeOfThePaint) {
    runState.loadedFromLog = 0;
    snprintf(resultsTable.dateTimeText, sizeof resultsTable.dateTimeText, "%s", "stale");
    RedrawGraph();
    EXPECT_EQ(strlen(resultsTable.dateTimeText), 25u);
    EXPECT_EQ(resultsTable.dateTimeText[24], '\n');
}

TEST_F(PaintGraphTest, HighlightsFlashTheRowBeingMeasured) {
    runState.runActive = 1;
    runState.currentSizeIndex = 3;
    resultsTable.sp[3][0] = 0.5;
    resultsTable.dp[3][0] = 0.75;
    runState.spHighlight = 1;
    runState.dpHighlight = 2;
    RedrawGraph();
    ExpectText(0, 42 + 26 * 3, "   8   4.00", kWhite, kRed);
    ExpectText(0, 42 + 26 * 3 + 13, "              6.00", kRed, kCyan);
    ExpectText(0, 42 + 26 * 2, "   4       ", kBlack, kWhite);
    ExpectText(0, 42 + 26 * 4 + 13, "           ", kBlack, kWhite);

    runState.spHighlight = 2;
    runState.dpHighlight = 1;
    RedrawGraph();
    ExpectText(0, 42 + 26 * 3, "   8   4.00", kRed, kCyan);
    ExpectText(0, 42 + 26 * 3 + 13, "              6.00", kWhite, kBlue);
}

struct AxisCase {
    double largest;          // 0.0: no values
    const char* labels[10];  // ticks 1 to 9, then the end label
};

// Positions: tick v at 135 + 48v - (n - 1) cw - trunc(p cw / 2), p = 1, 0, -1
// for 1, 2, 3 or more characters; the end label at 615 - (n - 1) cw - trunc(p cw / 2)
// with p = 1 for one character, 0 otherwise.
TEST_F(PaintGraphTest, AxisLabelsFollowTheFormatOfTheScale) {
    const AxisCase cases[] = {
        {12.5, {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}},
        {0.37, {"0.04", "0.08", "0.12", "0.16", "0.20", "0.24", "0.28", "0.32", "0.36", "0.40"}},
        {0.0, {"0.0001", "0.0002", "0.0003", "0.0004", "0.0005", "0.0006", "0.0007", "0.0008", "0.0009", "0.0010"}},
        {3.5, {"0.4", "0.8", "1.2", "1.6", "2.0", "2.4", "2.8", "3.2", "3.6", "4.0"}},
        {10.0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},  // the boundaries of the formats
        {1.0, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        {0.01, {"0.001", "0.002", "0.003", "0.004", "0.005", "0.006", "0.007", "0.008", "0.009", "0.010"}},
        {0.1, {"0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08", "0.09", "0.10"}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.labels[9]);
        ClearResults(runSettings.maxPasses);
        resultsTable.sp[0][0] = c.largest;
        RedrawGraph();
        // Row 331 carries the grid's ticks, drawn over the labels.
        ExpectText(135 - kCw / 2, 331, "0", kBlack, kWhite, "Courier New", 11, 0, 1);
        for (int32_t v = 1; v <= 10; v++) {
            const char* text = c.labels[v - 1];
            int32_t n = static_cast<int32_t>(strlen(text));
            int32_t p = n == 1 ? 1 : n == 2 ? 0 : -1;
            if (v == 10 && p < 0) p = 0;
            ExpectText(135 + 48 * v - (n - 1) * kCw - p * kCw / 2, 331, text, kBlack, kWhite, "Courier New", 11, 0, 1);
        }
    }
}

// Text is drawn without antialiasing: nothing but the five colours of the
// graph is ever painted.
TEST_F(PaintGraphTest, PaintUsesOnlyTheGraphColours) {
    runState.runActive = 1;
    runState.spHighlight = 2;
    runState.currentSizeIndex = 0;
    for (int32_t i = 0; i < sizeCountMax; i++) resultsTable.sp[i][0] = resultsTable.dp[i][1] = 0.1 * (i + 1);
    RedrawGraph();
    std::set<uint32_t> seen;
    for (int32_t y = 0; y < 434; y++)
        for (int32_t x = 0; x < 632; x++) seen.insert(Pixel(x, y));
    EXPECT_EQ(seen, (std::set<uint32_t>{kWhite, kBlack, kRed, kBlue, kCyan}));
}

TEST_F(PaintGraphTest, TinyClientAreasPaintWithoutFault) {
    const int32_t sizes[][2] = {{0, 0}, {1, 1}, {1, 500}, {700, 1}};
    for (const auto& s : sizes) {
        HeadlessSetClientSize(s[0], s[1]);
        RedrawGraph();
        EXPECT_EQ(CanvasRect.right, s[0] / 4 * 4);
        EXPECT_EQ(CanvasRect.bottom, s[1]);
    }
}
