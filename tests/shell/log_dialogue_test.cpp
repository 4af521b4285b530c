// tests/shell/log_dialogue_test.cpp: Load's dialogue over hand-written logs: the entries in the records, paging
// through them, and its failures.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "tests/results/reader_fixture.h"

namespace {

const char w51[] = " Windows NT Version 5.1, build 2600, Service Pack 1";
const char cpuIntel[] = " CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz";

// Passes, size range and time limit as an entry set them.
void ExpectSettings(int32_t passes, int32_t first, int32_t last, int32_t seconds) {
    EXPECT_EQ(runSettings.passes, passes);
    EXPECT_EQ(runSettings.minSizeIndex, first);
    EXPECT_EQ(runSettings.maxSizeIndex, last);
    EXPECT_EQ(runSettings.maxSeconds, seconds);
}

void FillTables(double value) {
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < runSettings.maxPasses; j++) resultsTable.sp[i][j] = resultsTable.dp[i][j] = value;
}

TEST_F(ReaderTest, SingleEntryLoadsPaintsAndAsksNothing) {
    FillTables(7.0);  // the previous results must go
    runSettings.maxSeconds = 99;
    ASSERT_EQ(Load("reader_one.txt"), 1);
    ExpectBoxes({});
    ASSERT_EQ(paints.size(), 1u);

    EXPECT_STREQ(resultsTable.versionText, " Version 3.00");
    // The start time between two blanks; the painter drops the last one.
    EXPECT_STREQ(resultsTable.dateTimeText, " Tue Apr 15 09:05:07 2003 ");
    EXPECT_STREQ(systemSummary.windowsText, w51);
    EXPECT_STREQ(systemSummary.cpuText, cpuIntel);
    EXPECT_STREQ(systemSummary.memoryText, " From GlobalMemoryStatus: Size 523744 KB, Free 301236 KB");
    EXPECT_EQ(systemSummary.memoryKB, 523744);  // the version 3 form names its size after "Size"
    ExpectSettings(3, 0, 2, 15);
    EXPECT_EQ(runState.loadedFromLog, 1);
    EXPECT_EQ(compareSet.versionB, 3);

    ExpectRow(resultsTable.sp[0], 1, {0.250, 0.244, 0.246});
    ExpectRow(resultsTable.sp[1], 2, {0.531, 0.520, 0.522});
    ExpectRow(resultsTable.sp[2], 4, {1.12, 1.10, 1.11});
    ExpectRow(resultsTable.dp[0], 1, {0.312, 0.305, 0.307});
    ExpectRow(resultsTable.dp[1], 2, {0.688, 0.671, 0.675});
    ExpectRow(resultsTable.dp[2], 4, {1.52, 0.0, 1.49});  // seven blanks: no value
    ExpectRowsEmptyOutside(resultsTable.sp, 0, 2);
    ExpectRowsEmptyOutside(resultsTable.dp, 0, 2);
}

TEST_F(ReaderTest, ThreeEntriesPageOnYes) {
    const std::string file = "reader_three.txt";
    const Box more1{"Search for another graph?", " Loaded graph 1 of 3 from file " + file};
    const Box more2{"Search for another graph?", " Loaded graph 2 of 3 from file " + file};
    const struct {
        std::vector<int32_t> answers;
        std::vector<Box> boxes;
        size_t shown;
        const char* shownStart;
    } cases[] = {
        {{idNo}, {more1}, 1, " Wed May  7 14:00:01 2003 "},
        {{idYes, idNo}, {more1, more2}, 2, " Thu May  8 08:30:00 2003 "},
        {{idYes, idYes}, {more1, more2}, 3, " Fri May  9 17:45:30 2003 "},  // the last one asks nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownStart);
        paints.clear();
        HeadlessResetMessageBoxes();
        ASSERT_EQ(Load(file, c.answers), 1);
        ExpectBoxes(c.boxes);
        EXPECT_EQ(paints.size(), c.shown);
        EXPECT_STREQ(resultsTable.dateTimeText, c.shownStart);
    }

    // The final state of Yes, Yes: the third entry alone, 1K over 4 passes.
    ExpectSettings(4, 0, 0, 15);
    EXPECT_EQ(systemSummary.memoryKB, 1047552);
    ExpectRow(resultsTable.sp[0], 1, {0.211, 0.209, 0.210, 0.212});
    ExpectRow(resultsTable.dp[0], 1, {0.333, 0.331, 0.330, 0.332});
    ExpectRowsEmptyOutside(resultsTable.sp, 0, 0);
    ExpectRowsEmptyOutside(resultsTable.dp, 0, 0);
}

TEST_F(ReaderTest, Version2EntryBetweenVersion3Entries) {
    ASSERT_EQ(Load("reader_three.txt", {idYes, idNo}), 1);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].versionText, " Version 3.00");
    EXPECT_EQ(paints[0].memoryKB, 261616);
    EXPECT_STREQ(resultsTable.versionText, " Version 2.00");
    EXPECT_EQ(compareSet.versionB, 2);
    EXPECT_STREQ(systemSummary.memoryText, " Memory 130544 KB, Free 60000 KB");
    EXPECT_EQ(systemSummary.memoryKB, 130544);
    ExpectSettings(1, 3, 5, 20);
    ExpectRow(resultsTable.sp[3], 8, {3.05});
    ExpectRow(resultsTable.sp[4], 16, {7.20});
    ExpectRow(resultsTable.sp[5], 32, {16.4});
    ExpectRow(resultsTable.dp[5], 32, {21.3});
    // Nothing of the first entry's 1K and 2K rows is left.
    ExpectRowsEmptyOutside(resultsTable.sp, 3, 5);
    ExpectRowsEmptyOutside(resultsTable.dp, 3, 5);
}

TEST_F(ReaderTest, CrlfLineEndsReadLikeLineFeeds) {
    std::string lf = ReadWhole("reader_three.txt");
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteWhole(scratch / "reader_three.txt", crlf);

    ASSERT_EQ(Load("reader_three.txt", {idYes, idYes}), 1);
    std::vector<Painted> fromLf = paints;
    std::vector<HeadlessMessageBox> boxesLf = HeadlessMessageBoxes();
    paints.clear();
    HeadlessResetMessageBoxes();
    fs::current_path(scratch);
    ASSERT_EQ(Load("reader_three.txt", {idYes, idYes}), 1);

    ASSERT_EQ(paints.size(), 3u);
    ASSERT_EQ(fromLf.size(), 3u);
    ASSERT_EQ(HeadlessMessageBoxes().size(), boxesLf.size());
    for (size_t k = 0; k < paints.size(); k++) {
        SCOPED_TRACE(k);
        const Painted& a = fromLf[k];
        const Painted& b = paints[k];
        EXPECT_EQ(b.versionText, a.versionText);
        EXPECT_EQ(b.dateTimeText, a.dateTimeText);
        EXPECT_EQ(b.windowsText, a.windowsText);
        EXPECT_EQ(b.cpuText, a.cpuText);
        EXPECT_EQ(b.windowsText.find('\r'), std::string::npos);
        EXPECT_EQ(b.memoryKB, a.memoryKB);
        EXPECT_EQ(b.passes, a.passes);
        EXPECT_EQ(b.minSizeIndex, a.minSizeIndex);
        EXPECT_EQ(b.maxSizeIndex, a.maxSizeIndex);
        EXPECT_EQ(memcmp(b.sp, a.sp, sizeof a.sp), 0);
        EXPECT_EQ(memcmp(b.dp, a.dp, sizeof a.dp), 0);
    }
    EXPECT_STREQ(systemSummary.memoryText, " From GlobalMemoryStatus: Size 1047552 KB, Free 800000 KB");
}

TEST_F(ReaderTest, HeaderAndHeadingsInCapitals) {
    ASSERT_EQ(Load("reader_capitals.txt"), 1);
    ExpectBoxes({});
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_STREQ(resultsTable.versionText, " Version 3.00");
    EXPECT_STREQ(resultsTable.dateTimeText, " MON MAR  3 10:15:42 2003 ");
    EXPECT_EQ(systemSummary.memoryKB, 523744);
    ExpectRow(resultsTable.sp[1], 2, {0.452});
    ExpectRow(resultsTable.dp[0], 1, {0.301});
}

TEST_F(ReaderTest, FileWithoutHeaderChangesNothing) {
    FillTables(7.0);
    snprintf(resultsTable.versionText, sizeof resultsTable.versionText, "%s", " Version 3.00");
    ASSERT_EQ(Load("reader_no_header.txt"), 1);
    ExpectBoxes({{"No graph found", " Loading graph from file reader_no_header.txt"}});
    EXPECT_TRUE(paints.empty());
    EXPECT_EQ(resultsTable.sp[0][0], 7.0);
    EXPECT_EQ(runSettings.passes, 5);
    EXPECT_EQ(runState.loadedFromLog, 0);
}

TEST_F(ReaderTest, MissingFileIsNamedByTheLogSetting) {
    FillTables(7.0);
    EXPECT_EQ(Load("no_such_log.txt"), 0);
    ExpectBoxes({{"Cannot open graph log file", "MyRuns.txt"}});
    EXPECT_TRUE(paints.empty());
    EXPECT_EQ(resultsTable.dp[3][3], 7.0);
    EXPECT_EQ(runState.loadedFromLog, 0);
}

TEST_F(ReaderTest, AbandonedEntriesAreSkipped) {
    const std::string file = "reader_abandoned.txt";
    // The first entry has no table: it counts, silently, and the second loads.
    ASSERT_EQ(Load(file, {idNo}), 1);
    ExpectBoxes({{"Search for another graph?", " Loaded graph 2 of 3 from file " + file}});
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_STREQ(resultsTable.dateTimeText, " Mon Jul  7 10:00:00 2003 ");
    ExpectRow(resultsTable.sp[1], 2, {0.470, 0.466});

    // The third loses its double precision heading: nothing more to show, and
    // its single precision rows do not stay behind half-loaded.
    paints.clear();
    HeadlessResetMessageBoxes();
    ASSERT_EQ(Load(file, {idYes}), 1);
    ExpectBoxes({{"Search for another graph?", " Loaded graph 2 of 3 from file " + file},
                 {"No more graphs found", " Loading graph from file " + file}});
    EXPECT_EQ(paints.size(), 1u);
    ExpectRowsEmptyOutside(resultsTable.sp, 0, -1);
    ExpectRowsEmptyOutside(resultsTable.dp, 0, -1);
    // Its labels and settings are set.
    EXPECT_STREQ(resultsTable.versionText, " Version 3.10");
    EXPECT_EQ(compareSet.versionB, 3);
    EXPECT_STREQ(systemSummary.windowsText, " Windows NT Version 6.0, build 6000, ");
    EXPECT_EQ(systemSummary.memoryKB, 2096128);
    ExpectSettings(3, 1, 3, 30);
}

TEST_F(ReaderTest, Range4KTo64K) {
    ASSERT_EQ(Load("reader_4k_64k.txt"), 1);
    EXPECT_EQ(runSettings.minSizeIndex, 2);
    EXPECT_EQ(runSettings.maxSizeIndex, 6);
    ExpectRow(resultsTable.sp[2], 4, {1.02, 0.998});
    ExpectRow(resultsTable.sp[6], 64, {26.5, 26.1});
    ExpectRow(resultsTable.dp[4], 16, {7.62, 7.55});
    ExpectRow(resultsTable.dp[6], 64, {40.3, 39.8});
    ExpectRowsEmptyOutside(resultsTable.sp, 2, 6);
    ExpectRowsEmptyOutside(resultsTable.dp, 2, 6);
}

TEST_F(ReaderTest, FileCutShort) {
    const std::string whole = ReadWhole("reader_one.txt");
    fs::current_path(scratch);

    // Cut in the single precision table: the double precision heading never
    // comes, so no graph; the header's labels and settings are set.
    WriteWhole("cut.txt", whole.substr(0, whole.find("    2  0.531  0.5") + 17));
    ASSERT_EQ(Load("cut.txt"), 1);
    ExpectBoxes({{"No graph found", " Loading graph from file cut.txt"}});
    EXPECT_TRUE(paints.empty());
    EXPECT_STREQ(resultsTable.dateTimeText, " Tue Apr 15 09:05:07 2003 ");
    EXPECT_EQ(runSettings.passes, 3);
    ExpectRowsEmptyOutside(resultsTable.sp, 0, -1);

    // Cut in the last double precision row, inside a field: the part read
    // converts, the rest is no value.
    paints.clear();
    HeadlessResetMessageBoxes();
    WriteWhole("cut.txt", whole.substr(0, whole.find("    4   1.52") + 11));
    ASSERT_EQ(Load("cut.txt"), 1);
    ExpectBoxes({});
    ASSERT_EQ(paints.size(), 1u);
    ExpectRow(resultsTable.sp[2], 4, {1.12, 1.10, 1.11});
    ExpectRow(resultsTable.dp[2], 4, {1.5});

    // Every other cut: either the entry shows or "No graph found", and no
    // cell outside the entry's rows and passes is touched.
    for (size_t length = 0; length < whole.size(); length++) {
        SCOPED_TRACE(length);
        paints.clear();
        HeadlessResetMessageBoxes();
        WriteWhole("cut.txt", whole.substr(0, length));
        ASSERT_EQ(Load("cut.txt"), 1);
        const auto& boxes = HeadlessMessageBoxes();
        if (paints.empty()) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "No graph found");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        ExpectRowsEmptyOutside(resultsTable.sp, 0, 2);
        for (int i = 0; i < 3; i++)
            for (int j = 3; j < tableColumns; j++) ASSERT_EQ(resultsTable.dp[i][j], 0.0);
    }
}

TEST_F(ReaderTest, HandEditedEntriesStayInsideTheTables) {
    runSettings.maxPoints = 65536;  // a small machine's workspace: 64K
    const std::string file = "reader_odd_entries.txt";
    ASSERT_EQ(Load(file, {idYes, idYes, idYes}), 1);
    ASSERT_EQ(paints.size(), 3u);

    // A long version token is cut to 11 characters; the time still follows
    // the whole token. 40 passes are held to the 12 columns a row has; odd
    // fields give the part that converts, or no value.
    const Painted& first = paints[0];
    EXPECT_EQ(first.versionText, " Version 3.00-experi");
    EXPECT_EQ(first.dateTimeText, " Wed Aug 13 12:00:00 2003 ");
    EXPECT_EQ(first.passes, 12);
    EXPECT_EQ(first.memoryKB, 64000);
    ExpectRow(first.sp[0], 1, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.2, 0.0});
    ExpectRow(first.dp[0], 1, std::vector<double>(12, 0.25));

    // No passes: one pass of no value. A time limit of 0 keeps the last one.
    const Painted& second = paints[1];
    EXPECT_EQ(second.passes, 1);
    EXPECT_EQ(second.minSizeIndex, 1);
    EXPECT_EQ(second.maxSizeIndex, 1);
    EXPECT_EQ(second.maxSeconds, 25);
    ExpectRowsEmptyOutside(second.sp, 0, -1);

    // 1K to 1024K shows in full, though the workspace holds 64K.
    const Painted& third = paints[2];
    EXPECT_EQ(third.minSizeIndex, 0);
    EXPECT_EQ(third.maxSizeIndex, 10);
    for (int i = 0; i < sizeCountMax; i++) ExpectRow(third.sp[i], runSettings.sizeK[i], {0.25 * runSettings.sizeK[i]});

    // The last names 64K to 4K: abandoned, the range left as it was.
    const auto& boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].caption, " Loaded graph 3 of 4 from file " + file);
    EXPECT_EQ(boxes[3].text, "No more graphs found");
    EXPECT_STREQ(resultsTable.dateTimeText, " Fri Aug 15 12:00:00 2003 ");
    EXPECT_EQ(runSettings.passes, 2);
    EXPECT_EQ(runSettings.minSizeIndex, 0);
    EXPECT_EQ(runSettings.maxSizeIndex, 10);

    // A run started now measures no size beyond the workspace.
    StartRun();
    EXPECT_EQ(runSettings.maxSizeIndex, 6);
    EXPECT_EQ(runState.loadedFromLog, 0);
}

TEST_F(ReaderTest, LinesOf119CharactersComeInTwoPieces) {
    const std::string file = "reader_long_lines.txt";
    ASSERT_EQ(Load(file, {idYes}), 1);
    ASSERT_EQ(paints.size(), 1u);
    // A line of 118 characters is read whole.
    EXPECT_EQ(paints[0].windowsText.size(), 117u);
    EXPECT_EQ(paints[0].windowsText.back(), 'x');
    EXPECT_EQ(paints[0].cpuText, cpuIntel);
    ExpectRow(paints[0].sp[0], 1, {0.25});

    // One of 119 is a piece of 119 and an empty piece: every line after it is
    // read one place late, and the entry has no table where it should.
    std::string expected = std::string(" Windows NT Version 5.1, build 2600, ") + std::string(81, 'y');
    EXPECT_EQ(std::string(systemSummary.windowsText), expected);
    EXPECT_STREQ(systemSummary.cpuText, "");
    EXPECT_STREQ(systemSummary.memoryText, cpuIntel);
    EXPECT_EQ(HeadlessMessageBoxes().back().text, "No more graphs found");
    ExpectRowsEmptyOutside(resultsTable.sp, 0, -1);
}

// Milliseconds as the log holds them: whole above 100, then one, two and
// three decimals.
double LogPrecision(double milliseconds) {
    return milliseconds >= 100 ? 0.5 : milliseconds >= 10 ? 0.05 : milliseconds >= 1 ? 0.005 : 0.0005;
}

TEST_F(ReaderTest, EntriesOfTheWriterReadBack) {
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", w51);
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", cpuIntel);
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s",
             " From GlobalMemoryStatus: Size 16301708 KB, Free 9000000 KB");
    snprintf(resultsTable.runStartText, sizeof resultsTable.runStartText, "%s", "Mon Dec  1 08:00:00 2025\n");
    simdChoice = {1, 1, 0};

    // Twelve passes over all sizes, milliseconds from 0.0006 to 9000 and
    // some passes without a value.
    runSettings.passes = 12;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    double sp[sizeCountMax][12], dp[sizeCountMax][12];
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < 12; j++) {
            sp[i][j] = (i * 12 + j) % 17 == 5 ? 0.0 : 0.0006 * std::pow(1.09, i * 12 + j);
            dp[i][j] = 9000.0 / std::pow(1.1, i * 12 + j);
            resultsTable.sp[i][j] = sp[i][j] / runSettings.sizeK[i];
            resultsTable.dp[i][j] = dp[i][j] / runSettings.sizeK[i];
        }
    ASSERT_EQ(WriteLogEntry(), 1);

    // A version 2 entry of 3 passes over 4K to 32K after it.
    programEdition = 2;
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s", " Memory 523744 KB, Free 1 KB");
    runSettings.passes = 3;
    runSettings.minSizeIndex = 2;
    runSettings.maxSizeIndex = 5;
    runSettings.maxSeconds = 40;
    ASSERT_EQ(WriteLogEntry(), 1);

    // The writer left the start directory current, where the log is.
    ASSERT_EQ(Load("Zyntrel.txt", {idYes}), 1);
    ASSERT_EQ(paints.size(), 2u);
    const Painted& v3 = paints[0];
    EXPECT_EQ(v3.versionText, " Version 3.00");
    EXPECT_EQ(v3.dateTimeText, " Mon Dec  1 08:00:00 2025 ");
    EXPECT_EQ(v3.windowsText, w51);
    EXPECT_EQ(v3.cpuText, cpuIntel);
    EXPECT_EQ(v3.memoryKB, 16301708);
    EXPECT_EQ(v3.passes, 12);
    EXPECT_EQ(v3.minSizeIndex, 0);
    EXPECT_EQ(v3.maxSizeIndex, 10);
    EXPECT_EQ(v3.maxSeconds, 15);
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < 12; j++) {
            int32_t k = runSettings.sizeK[i];
            EXPECT_NEAR(v3.sp[i][j] * k, sp[i][j], LogPrecision(sp[i][j]) * 1.0001) << i << " " << j;
            EXPECT_NEAR(v3.dp[i][j] * k, dp[i][j], LogPrecision(dp[i][j]) * 1.0001) << i << " " << j;
            EXPECT_EQ(v3.sp[i][j] == 0.0, sp[i][j] == 0.0) << i << " " << j;
        }

    const Painted& v2 = paints[1];
    EXPECT_EQ(v2.versionText, " Version 2.00");
    EXPECT_EQ(compareSet.versionB, 2);
    EXPECT_EQ(v2.memoryKB, 523744);
    EXPECT_EQ(v2.passes, 3);
    EXPECT_EQ(v2.minSizeIndex, 2);
    EXPECT_EQ(v2.maxSizeIndex, 5);
    EXPECT_EQ(v2.maxSeconds, 40);
    for (int i = 2; i <= 5; i++)
        for (int j = 0; j < 3; j++) {
            int32_t k = runSettings.sizeK[i];
            EXPECT_NEAR(v2.sp[i][j] * k, sp[i][j], LogPrecision(sp[i][j]) * 1.0001) << i << " " << j;
            EXPECT_NEAR(v2.dp[i][j] * k, dp[i][j], LogPrecision(dp[i][j]) * 1.0001) << i << " " << j;
        }
    ExpectRowsEmptyOutside(v2.sp, 2, 5);
}

// From 1,000,000 ms a field fills its 7 characters, with no blank after the
// size; up to the writer's largest, 9999999, what is written reads back,
// in the fixture and from the writer itself.
TEST_F(ReaderTest, SevenDigitFieldsReadBackAsWritten) {
    ASSERT_EQ(Load("reader_seven_digits.txt"), 1);
    ExpectBoxes({});
    ASSERT_EQ(paints.size(), 1u);
    ExpectRow(paints[0].sp[0], 1, {1000000, 1000000, 1000000});
    ExpectRow(paints[0].sp[4], 16, {9999999, 9999999, 9999999});
    ExpectRow(paints[0].sp[10], 1024, {1234567, 1234567, 1234567});
    ExpectRow(paints[0].dp[4], 16, {2000000, 2500000, 3000000});

    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
    snprintf(resultsTable.runStartText, sizeof resultsTable.runStartText, "%s", "Mon Dec  1 08:00:00 2025\n");
    runSettings.passes = 4;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    // Milliseconds of a pass and what the log holds of them: beyond the
    // largest field, that field.
    const double written[4] = {999999.4, 1000000.0, 9999999.0, 12345678.0};
    const double logged[4] = {999999, 1000000, 9999999, 9999999};
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < 4; j++) resultsTable.sp[i][j] = resultsTable.dp[i][j] = written[j] / runSettings.sizeK[i];
    ASSERT_EQ(WriteLogEntry(), 1);
    ASSERT_EQ(Load("Zyntrel.txt"), 1);
    ASSERT_EQ(paints.size(), 2u);
    for (int i = 0; i < sizeCountMax; i++) {
        const std::vector<double> row(logged, logged + 4);
        ExpectRow(paints[1].sp[i], runSettings.sizeK[i], row);
        ExpectRow(paints[1].dp[i], runSettings.sizeK[i], row);
    }
}

TEST_F(ReaderTest, LogsOfEveryKindAreReadOnceOrRefused) {
    // Through a pipe, as a shell's process substitution gives it.
    const std::string log = ReadWhole("reader_three.txt");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t writer = fork();
    if (writer == 0) {
        close(ends[0]);
        (void)!write(ends[1], log.data(), log.size());
        _exit(0);
    }
    close(ends[1]);
    fs::current_path("/proc/self/fd");
    ASSERT_EQ(Load(std::to_string(ends[0])), 1);
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(paints.size(), 3u) << "the counting and the loading read the same bytes";
    ExpectBoxes({{"Search for another graph?", " Loaded graph 1 of 3 from file " + std::to_string(ends[0])},
                 {"Search for another graph?", " Loaded graph 2 of 3 from file " + std::to_string(ends[0])}});

    // A folder, a named pipe nobody writes, and a file beyond 256 MiB.
    fs::current_path(scratch);
    fs::create_directory("folder.txt");
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    { std::ofstream huge("huge.txt"); }
    ASSERT_EQ(truncate("huge.txt", (off_t{256} << 20) + 1), 0);
    const struct {
        const char* name;
        int result;
        Box box;
    } cases[] = {
        {"folder.txt", 0, {"Cannot open graph log file", "MyRuns.txt"}},
        {"fifo.txt", 1, {"No graph found", " Loading graph from file fifo.txt"}},
        {"huge.txt", 0, {"Graph log file larger than 256 MiB", " Loading graph from file huge.txt"}},
    };
    for (const auto& c : cases) {
        HeadlessResetMessageBoxes();
        EXPECT_EQ(Load(c.name), c.result) << c.name;
        ExpectBoxes({c.box});
    }
}

}  // namespace
