// tests/results/compare_test.cpp: the sets of a comparison, the ratio tables and the comparison report.
#include "tests/file_size_limit.h"
#include "tests/results/reader_fixture.h"

namespace {

// The system lines expected from reader_one.txt. w51 is 51 characters long, so a label that keeps
// 48 ends in "Service Pac"; the tests therefore compare labels with its first 48 characters.
const char w51[] = " Windows NT Version 5.1, build 2600, Service Pack 1";
const char cpuIntel[] = " CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz";

// Blank lines stay as empty strings, which BarLines needs because it counts lines from a heading.
// The newline that ends the text adds no extra entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The 11 bar lines under the memory line that names the precision's sizes.
std::vector<std::string> BarLines(const std::string& report, const std::string& memoryLine) {
    // The heading is matched by its start only, so whatever follows the first size does not
    // matter. The line right after it is skipped, and the bars are lines k + 2 to k + 12.
    std::vector<std::string> lines = Lines(report);
    for (size_t k = 0; k < lines.size(); k++)
        if (lines[k].rfind(memoryLine, 0) == 0 && k + 12 <= lines.size())
            return std::vector<std::string>(lines.begin() + k + 2, lines.begin() + k + 13);
    // Without the heading the result is empty, so a test that indexes the rows should first assert
    // that there are 11.
    return {};
}

std::vector<std::string> SpBars(const std::string& report) { return BarLines(report, " Memory 16KB,"); }

std::vector<std::string> DpBars(const std::string& report) { return BarLines(report, " Memory 28KB,"); }

// A digit takes the place of a hash, so nested calls build a marked bar: Bar(29, "1" + Bar(29,
// "2")) is 60 columns wide with its marks in columns 30 and 60.
std::string Bar(int hashes, const std::string& tail = "") { return std::string(hashes, '#') + tail; }

class CompareTest : public ReaderTest {
protected:
    // Set minimum times straight, as two paints would have left them.
    void SetMinimums(std::vector<double> spA, std::vector<double> spB, std::vector<double> dpA = {},
                     std::vector<double> dpB = {}) {
        // Every slot is written, with 0.0 (not measured) beyond the end of a vector, so nothing
        // from an earlier case survives. Labels, versions and the ratio tables stay as they were.
        for (int i = 0; i < sizeCountMax; i++) {
            auto at = [i](const std::vector<double>& v) { return i < static_cast<int>(v.size()) ? v[i] : 0.0; };
            compareSet.spMinA[i] = at(spA);
            compareSet.spMinB[i] = at(spB);
            compareSet.dpMinA[i] = at(dpA);
            compareSet.dpMinB[i] = at(dpB);
        }
    }

    std::string WriteReport() {
        // WriteComparisonFile appends, so the old file has to go first; otherwise a search could
        // find its text in the report of an earlier case.
        fs::remove(scratch / "Compare2.txt");
        HeadlessResetMessageBoxes();
        EXPECT_EQ(WriteComparisonFile(), 1);
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        return ReadWhole(scratch / "Compare2.txt");
    }
};

TEST_F(CompareTest, EntryWithItself) {
    // Stands for the whole sequence of a comparison: clear, load, capture A, load, capture B.
    // Loading the same file twice makes each ratio exactly 1 wherever there is a measurement, and
    // 0 elsewhere.
    ClearCompareSets();
    ASSERT_EQ(Load("reader_one.txt"), 1);
    CaptureSetA();
    ASSERT_EQ(Load("reader_one.txt"), 1);
    CaptureSetB();

    // The second load paints, then the comparison paints once more.
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_EQ(paints.back().compareMode, 1);
    EXPECT_EQ(runState.compareMode, 1);
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < tableColumns; j++) {
            // The file fills only the first three sizes and the first three columns; cells
            // measured in neither set must come out as 0.0, not as a quotient of zeros.
            bool measured = i <= 2 && j <= 2;
            EXPECT_EQ(resultsTable.sp[i][j], measured ? 1.0 : 0.0) << i << " " << j;
            // The 4K blank pass has no ratio.
            EXPECT_EQ(resultsTable.dp[i][j], measured && !(i == 2 && j == 1) ? 1.0 : 0.0) << i << " " << j;
        }
    EXPECT_DOUBLE_EQ(compareSet.spA[2][0], 1.12 / 4);
    EXPECT_DOUBLE_EQ(compareSet.spB[2][0], 1.12 / 4);
    EXPECT_DOUBLE_EQ(compareSet.dpMinA[2], 1.49);
    EXPECT_DOUBLE_EQ(compareSet.spMinB[0], 0.244);
    EXPECT_EQ(compareSet.versionA, 3);
    EXPECT_EQ(compareSet.versionB, 3);
    EXPECT_EQ(std::string(compareSet.labelA), std::string(w51).substr(0, 48));
    EXPECT_STREQ(compareSet.labelB, compareSet.labelA);
    EXPECT_STREQ(compareSet.cpuLineA, cpuIntel);
    // The summary lines carry the two processors.
    EXPECT_STREQ(systemSummary.windowsText, cpuIntel);
    EXPECT_STREQ(systemSummary.cpuText, cpuIntel);

    // The report goes to the start directory, one whole report per save.
    const std::string expected = ReadWhole("reader_compare_self.txt");
    // With an empty expected text, the doubled text compared below would be empty too and would
    // prove nothing about the report.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(WriteComparisonFile(), 1);
    EXPECT_EQ(WriteComparisonFile(), 1);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_EQ(ReadWhole(scratch / "Compare2.txt"), expected + expected);
    EXPECT_FALSE(fs::exists(fs::path(ZYNTREL_TEST_DATA) / "Compare2.txt"));
}

// The largest ratio gets a bar of 60 columns and the others are scaled to it, rounded to whole
// columns. With 1.20 as the largest the scale is 60 / 1.2 = 50, so 1.05 gives 52.5 and is drawn as
// 53: 49 hashes, the mark 1 and three more hashes.
TEST_F(CompareTest, BarsLabelsAndMarks) {
    const struct {
        const char* what;
        std::vector<double> spA, spB;
        // Ratios are B / A, so A = 2.0 and B = 4.0 give 2.00. The minimum has two blanks after its
        // equals sign and the maximum one. With no ratio at all, the line shows 1000000 and 0.
        const char* ratioLine;
        std::vector<std::string> bars;  // the first ones; the rest are " N/A  "
    } cases[] = {
        // Largest 1.20: bar scale 50, mark 1 at 50.
        {"1.05, 1.00, 1.20",
         {1.0, 1.0, 1.0},
         {1.05, 1.00, 1.20},
         " Minimum Ratio =  1.0000. Maximum Ratio = 1.2000",
         {" 1.05  " + Bar(49, "1###"), " 1.00  " + Bar(49, "1"), " 1.20  " + Bar(49, "1" + Bar(10))}},
        // Largest 2: scale 30, the bar of 2 passes both marks.
        {"marks 1 and 2",
         {2.0, 4.0},
         {4.0, 2.0},
         " Minimum Ratio =  0.5000. Maximum Ratio = 2.0000",
         {" 2.00  " + Bar(29, "1" + Bar(29, "2")), " 0.50  " + Bar(15)}},
        // A ratio of ten or more: no digits anywhere, bars still to scale.
        {"above 9.999999",
         {1.0, 1.0, 1.0},
         {12.0, 3.0, 1.0},
         " Minimum Ratio =  1.0000. Maximum Ratio = 12.0000",
         {" >=10  " + Bar(60), " 3.00  " + Bar(15), " 1.00  " + Bar(5)}},
        // The boundary: a ratio of exactly 10 is ">=10" and takes the digits
        // away; 9.99 keeps them. Scale 6, and 6.006.
        {"exactly 10",
         {1.0, 1.0},
         {10.0, 1.0},
         " Minimum Ratio =  1.0000. Maximum Ratio = 10.0000",
         {" >=10  " + Bar(60), " 1.00  " + Bar(6)}},
        {"9.99",
         {1.0, 1.0},
         {9.99, 1.0},
         " Minimum Ratio =  1.0000. Maximum Ratio = 9.9900",
         {" 9.99  " + Bar(5, "1" + Bar(5, "2" + Bar(5, "3" + Bar(5, "4" + Bar(5, "5" + Bar(30)))))),
          " 1.00  " + Bar(5, "1")}},
        // Measured in neither, only in B, only in A: no ratio, no bar.
        {"N/A rows",
         {0.0, 0.0, 5.0, 1.0},
         {0.0, 5.0, 0.0, 1.5},
         " Minimum Ratio =  1.5000. Maximum Ratio = 1.5000",
         {" N/A  ", " N/A  ", " N/A  ", " 1.50  " + Bar(39, "1" + Bar(20))}},
        {"no ratio at all", {}, {}, " Minimum Ratio =  1000000.0000. Maximum Ratio = 0.0000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetMinimums(c.spA, c.spB);
        std::string report = WriteReport();
        // The text around the ratio line is part of the search, so this also pins its place
        // directly before the single precision heading.
        EXPECT_NE(report.find(std::string("\n") + c.ratioLine + "\n\n Single Precision FFTs\n"), std::string::npos)
            << report;
        std::vector<std::string> sp = SpBars(report);
        ASSERT_EQ(sp.size(), 11u) << report;
        for (size_t k = 0; k < sp.size(); k++) EXPECT_EQ(sp[k], k < c.bars.size() ? c.bars[k] : " N/A  ") << k;
        // Only single precision times were set, so no double precision row may show a ratio.
        for (const std::string& line : DpBars(report)) EXPECT_EQ(line, " N/A  ");
    }
}

// The double precision ratio 3.0 sets the scale at 60 / 3 = 20 columns per unit. The single
// precision 1.5 is then 30 columns long, where a scale of its own would have given it 60.
TEST_F(CompareTest, DoublePrecisionSharesTheScale) {
    // The largest ratio of either precision sets the scale of both.
    SetMinimums({1.0}, {1.5}, {1.0, 2.0}, {3.0, 1.0});
    std::string report = WriteReport();
    EXPECT_EQ(SpBars(report)[0], " 1.50  " + Bar(19, "1" + Bar(10)));
    std::vector<std::string> dp = DpBars(report);
    ASSERT_EQ(dp.size(), 11u);
    EXPECT_EQ(dp[0], " 3.00  " + Bar(19, "1" + Bar(19, "2" + Bar(19, "3"))));
    EXPECT_EQ(dp[1], " 0.50  " + Bar(10));
    EXPECT_NE(report.find(" Minimum Ratio =  0.5000. Maximum Ratio = 3.0000\n"), std::string::npos);
    // The last 9 characters are the final double precision row and the blank line that closes a
    // report, which separates it from the next one appended.
    EXPECT_EQ(report.substr(report.size() - 9), "\n N/A  \n\n");
}

// Equal versions are named once in the title, while different ones turn it into a warning that
// names both. The versions are set directly because the heading is checked here without loading
// any file.
TEST_F(CompareTest, VersionLines) {
    const struct {
        int32_t a, b;
        const char* text;
    } cases[] = {
        {1, 1, "\n Comparison of Original Version 1 Results\n\n Minimum Millisecs Ratio B/A. If > 1.0 A is faster\n\n"},
        {3, 3,
         "\n Comparison of RAM Burst Speed Tuned Version 3 Results\n\n Minimum Millisecs Ratio B/A. If > 1.0 A is "
         "faster\n\n"},
        {2, 2, "\n Comparison of RAM Burst Speed Tuned Version 2 Results\n\n Minimum Millisecs"},
        // The blank after the warning starts the next line.
        {3, 2,
         "\n Comparison WARNING A = Version 3 B = Version 2\n\n  Minimum Millisecs Ratio B/A. If > 1.0 A is "
         "faster\n\n"},
    };
    for (const auto& c : cases) {
        compareSet.versionA = c.a;
        compareSet.versionB = c.b;
        std::string report = WriteReport();
        EXPECT_NE(report.find(c.text), std::string::npos) << report;
    }
}

// Fills the shared records by hand in place of a load, so that each value can be followed from the
// table into its set and on into the ratio.
TEST_F(CompareTest, CaptureFormsRatiosAndMovesLabels) {
    std::string longWindows(60, 'w');
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", longWindows.c_str());
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", " CPU of A");
    // The version of the current results is always placed in versionB; CaptureSetA copies it to
    // versionA. That it arrives there also shows that ClearCompareSets leaves it alone.
    compareSet.versionB = 3;
    resultsTable.sp[0][0] = 2.0;
    resultsTable.sp[0][1] = 2.0;  // B has none here
    resultsTable.sp[10][11] = 0.5;
    resultsTable.dp[4][3] = 4.0;
    MinTimes[0][0] = 2.0;
    MinTimes[1][4] = 64.0;
    ClearCompareSets();
    CaptureSetA();
    EXPECT_EQ(std::string(compareSet.labelA), longWindows.substr(0, 48));
    EXPECT_STREQ(compareSet.cpuLineA, " CPU of A");
    EXPECT_EQ(compareSet.versionA, 3);
    EXPECT_EQ(compareSet.spMinA[0], 2.0);
    EXPECT_EQ(compareSet.dpMinA[4], 64.0);

    // Emptied so that the values of A can't leak into B: sp[0][1] must be missing from B for the
    // check of a one-sided cell.
    resultsTable = {};
    resultsTable.sp[0][0] = 3.0;
    resultsTable.sp[0][2] = 1.0;  // A has none here
    resultsTable.sp[10][11] = 1.0;
    resultsTable.dp[4][3] = 1.0;
    MinTimes[0][0] = 3.0;
    MinTimes[1][4] = 16.0;
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", " Windows of B");
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", " CPU of B");
    compareSet.versionB = 2;
    CaptureSetB();

    // 3.0 / 2.0. Further down, 1.0 / 0.5 gives 2.0 and 1.0 / 4.0 gives 0.25. The two cells that
    // only one set has give 0.0, though the sets keep their values.
    EXPECT_EQ(resultsTable.sp[0][0], 1.5);
    EXPECT_EQ(resultsTable.sp[0][1], 0.0);
    EXPECT_EQ(resultsTable.sp[0][2], 0.0);
    EXPECT_EQ(resultsTable.sp[10][11], 2.0);
    EXPECT_EQ(resultsTable.dp[4][3], 0.25);
    EXPECT_EQ(compareSet.spB[0][2], 1.0);
    EXPECT_EQ(compareSet.spA[0][1], 2.0);
    EXPECT_EQ(compareSet.spMinB[0], 3.0);
    EXPECT_EQ(compareSet.dpMinB[4], 16.0);
    EXPECT_STREQ(compareSet.labelB, " Windows of B");
    // CaptureSetB overwrites both summary lines with the processors of A and B, so the Windows
    // text of B survives only in labelB.
    EXPECT_STREQ(systemSummary.windowsText, " CPU of A");
    EXPECT_STREQ(systemSummary.cpuText, " CPU of B");
    EXPECT_EQ(compareSet.versionA, 3);
    EXPECT_EQ(compareSet.versionB, 2);
    EXPECT_EQ(runState.compareMode, 1);
    // CaptureSetA paints nothing; the single paint comes from CaptureSetB, with the compare mode
    // already set.
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].compareMode, 1);
}

// ClearCompareSets empties the tables of the sets but keeps the minimum times, labels and
// versions. Skipping CaptureSetA therefore gives a screen without ratios, while the saved report
// still uses the earlier A.
TEST_F(CompareTest, CancelledFirstChoiceComparesWithNothing) {
    // A previous comparison leaves its minimum times, labels and version.
    ClearCompareSets();
    ASSERT_EQ(Load("reader_three.txt", {idNo}), 1);
    CaptureSetA();
    ASSERT_EQ(Load("reader_one.txt"), 1);
    CaptureSetB();
    // Copies, since they have to outlast the second comparison. The minimum must be above zero, or
    // finding it unchanged later would not tell a kept value from a cleared one.
    const std::string previousLabel = compareSet.labelA;
    const double previousMin = compareSet.spMinA[0];
    ASSERT_GT(previousMin, 0.0);

    // The new comparison: no first file, then B.
    runState.compareMode = 0;
    ClearCompareSets();
    ASSERT_EQ(Load("reader_one.txt"), 1);
    CaptureSetB();
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < tableColumns; j++) {
            EXPECT_EQ(resultsTable.sp[i][j], 0.0);
            EXPECT_EQ(resultsTable.dp[i][j], 0.0);
        }
    EXPECT_EQ(compareSet.labelA, previousLabel);
    EXPECT_EQ(compareSet.spMinA[0], previousMin);
    EXPECT_STREQ(systemSummary.windowsText, " CPU AuthenticAMD, Features Code 0383FBFF, Model Code 00000662, 1200 MHz");

    // A report saved now still compares the old A's minimum times with B's.
    std::string report = WriteReport();
    EXPECT_NE(report.find("\n A " + previousLabel + "\n B " + std::string(w51).substr(0, 48) + "\n"), std::string::npos)
        << report;
    EXPECT_EQ(SpBars(report)[0].substr(0, 7), " 0.84  ") << report;  // 0.244 / 0.290
}

TEST_F(CompareTest, UnwritableFileWarnsAndReturns0) {
    // A directory under the report's name makes opening it for writing fail, whatever the
    // permissions of the user who runs the test.
    fs::create_directory(scratch / "Compare2.txt");
    EXPECT_EQ(WriteComparisonFile(), 0);
    ExpectBoxes({{"Cannot open compare file", "Compare2.txt"}});
}

}  // namespace

namespace {

// Full after k bytes of the report, for every k: the file keeps exactly the
// reports before it; a full device is named as a write failure.
TEST_F(CompareTest, FailedWriteLeavesOnlyWholeReports) {
    std::string report = WriteReport();
    ASSERT_FALSE(report.empty());
    // k stops one short of the report's length, because at the full length a second report would
    // fit and the write would succeed.
    for (size_t k = 0; k < report.size(); k++) {
        HeadlessResetMessageBoxes();
        {
            // Leaves room for the first report and k bytes of the second. The inner block ends the
            // limit's life before the file is read back and the next round starts.
            FileSizeLimit limit(report.size() + k);
            EXPECT_EQ(WriteComparisonFile(), 0) << k;
        }
        ExpectBoxes({{"Cannot write compare file", "Compare2.txt"}});
        // An assertion, because leftover bytes would shift the room that every later round counts
        // on.
        ASSERT_EQ(ReadWhole(scratch / "Compare2.txt"), report) << k;
    }

    // The name must be free before the link can be made. /dev/full opens normally and then refuses
    // writes for lack of space, so the message must be the one for writing, not the one for
    // opening.
    fs::remove(scratch / "Compare2.txt");
    fs::create_symlink("/dev/full", scratch / "Compare2.txt");
    HeadlessResetMessageBoxes();
    EXPECT_EQ(WriteComparisonFile(), 0);
    ExpectBoxes({{"Cannot write compare file", "Compare2.txt"}});
}

}  // namespace
