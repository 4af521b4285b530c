// tests/analysis/analysis_test.cpp: drops, levels, plateaus and reach on tables made by hand; the noise verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "tests/fake_sysfs.h"

namespace {

// One size of a hand-made table: its throughput and the spread of its
// passes (the second-fastest that much slower); 0 MFLOPS for no time.
struct Row {
    int sizeK;
    double mflops;
    double spread = 0.01;
};

int32_t IndexOf(int sizeK) { return static_cast<int32_t>(std::log2(sizeK)); }

// The records as a run of `passes` passes leaves them: one precision's
// table from rows of consecutive sizes. Passes after the second are 1%
// slower still.
void Fill(int precision, const std::vector<Row>& rows, int passes = 5) {
    runSettings.passes = passes;
    runSettings.minSizeIndex = IndexOf(rows.front().sizeK);
    runSettings.maxSizeIndex = IndexOf(rows.back().sizeK);
    double(*table)[tableColumns] = precision == 0 ? resultsTable.sp : resultsTable.dp;
    for (const Row& row : rows) {
        if (row.mflops <= 0) continue;
        double n = 1024.0 * row.sizeK;
        double ms = 5 * n * std::log2(n) / row.mflops / 1000;
        for (int j = 0; j < passes; j++)
            table[IndexOf(row.sizeK)][j] = ms * (j == 0 ? 1 : (1 + row.spread) * (1 + 0.01 * (j - 1))) / row.sizeK;
    }
}

// Cell values as a log holds them: the milliseconds of each pass.
void FillFields(int precision, const std::vector<std::pair<int, std::vector<double>>>& rows) {
    runSettings.passes = static_cast<int32_t>(rows.front().second.size());
    runSettings.minSizeIndex = IndexOf(rows.front().first);
    runSettings.maxSizeIndex = IndexOf(rows.back().first);
    double(*table)[tableColumns] = precision == 0 ? resultsTable.sp : resultsTable.dp;
    for (const auto& [sizeK, fields] : rows)
        for (size_t j = 0; j < fields.size(); j++) table[IndexOf(sizeK)][j] = fields[j] / sizeK;
}

// The eleven sizes from 1K with these throughputs.
std::vector<Row> Ladder(const std::vector<double>& mflops, double spread = 0.01) {
    std::vector<Row> rows;
    for (size_t k = 0; k < mflops.size(); k++) rows.push_back({1 << k, mflops[k], spread});
    return rows;
}

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        InitRunSettings();
        resultsTable = ResultsTable{};
    }
    // The analysis of the run's record that the records hold.
    CacheAnalysis Analyse(const std::vector<PlatformCache>& caches) {
        ResultRecord record;
        RecordOfRun(&record, 1, -1);
        AnalyseRecord(&record, caches.data(), static_cast<int32_t>(caches.size()));
        return record.analysis;
    }
    CacheAnalysis AnalyseWithout() {
        ResultRecord record;
        RecordOfRun(&record, 1, -1);
        return record.analysis;
    }
    // The same records as a log's entry holds them: the fields' digits.
    CacheAnalysis AnalyseLogged() {
        static LogEntry entry;
        entry = LogEntry{};
        entry.readable = 1;
        entry.settings.passes = runSettings.passes;
        entry.settings.minSizeIndex = runSettings.minSizeIndex;
        entry.settings.maxSizeIndex = runSettings.maxSizeIndex;
        memcpy(entry.sp, resultsTable.sp, sizeof entry.sp);
        memcpy(entry.dp, resultsTable.dp, sizeof entry.dp);
        ResultRecord record;
        RecordOfLogEntry(&record, &entry, -1);
        return record.analysis;
    }
    // Against the caches that the platform reads from a fake tree.
    CacheAnalysis AnalyseOnTree(const FakeSysfs& sysfs, int cpu) {
        PlatformCache caches[platformCacheMax];
        int32_t count = PlatformReadCaches(sysfs.root.c_str(), cpu, caches, platformCacheMax);
        return Analyse(std::vector<PlatformCache>(caches, caches + count));
    }
};

std::string Level(int32_t level) {
    char name[16];
    LevelName(name, level);
    return name;
}

// "SP 4K leaves L1", "DP 256K inside L3", "SP 8K" without caches.
std::string Describe(const CacheAnalysis& analysis) {
    std::string text;
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        text += (d ? ", " : "") + std::string(drop.precision ? "DP " : "SP ") + std::to_string(drop.sizeK) + "K";
        if (drop.outgrown != levelUnknown) text += " leaves " + Level(drop.outgrown);
        if (drop.inside != levelUnknown) text += " inside " + Level(drop.inside);
    }
    return text;
}

const std::vector<PlatformCache> threeLevels = {
    {1, "Data", 32 << 10, 1}, {1, "Instruction", 32 << 10, 1}, {2, "Unified", 1 << 20, 1}, {3, "Unified", 8 << 20, 4}};

// Working sets of the ladder, as the drivers touch them.
constexpr int64_t kb = 1024;

TEST_F(Analysis, PlateausWithKnownDropsAtEachCapacity) {
    // Single precision: L1 holds 1K-2K, L2 4K-32K, L3 64K-256K; double
    // precision: L1 holds 1K, L2 2K-16K, L3 32K-128K.
    Fill(0, Ladder({10000, 10000, 8000, 8000, 8000, 8000, 5000, 5000, 5000, 2000, 2000}));
    Fill(1, Ladder({7000, 6000, 6000, 6000, 6000, 4000, 4000, 4000, 1500, 1500, 1500}));
    CacheAnalysis analysis = Analyse(threeLevels);
    EXPECT_EQ(Describe(analysis),
              "SP 4K leaves L1, SP 64K leaves L2, SP 512K leaves L3, "
              "DP 2K leaves L1, DP 32K leaves L2, DP 256K leaves L3");
    // A run reads the times it measured; its logged entry the log's
    // fields: 2K's 0.011264 ms as 0.011, 4K's 0.03072 as 0.031.
    const Drop& first = analysis.drops[0];
    EXPECT_NEAR(first.mflopsBefore, 10000.0, 0.1);
    EXPECT_NEAR(first.mflopsAfter, 8000.0, 0.1);
    EXPECT_NEAR(first.fallPercent, 20.0, 0.01);
    EXPECT_EQ(first.workingSetBytes, 64 * kb);
    EXPECT_FALSE(analysis.loggedTimes);
    EXPECT_EQ(analysis.coarseLastK, 0) << "a run's times are not coarse";
    const CacheAnalysis logged = AnalyseLogged();
    ASSERT_GE(logged.dropCount, 1);
    EXPECT_EQ(logged.drops[0].mflopsBefore, 10240.0);
    EXPECT_EQ(logged.drops[0].mflopsAfter, 7927.7);
    EXPECT_NEAR(logged.drops[0].fallPercent, 100 - 7927.7 / 102.4, 1e-9);
    EXPECT_TRUE(logged.loggedTimes);
    // Fields below 0.1 ms keep one or two significant digits: SP 1K-4K
    // (0.0051-0.031 ms) and DP 1K-2K; SP 8K's 0.0819 too.
    EXPECT_EQ(logged.coarseFirstK, 1);
    EXPECT_EQ(logged.coarseLastK, 8);

    ASSERT_EQ(analysis.levelCount, 3) << "instruction caches hold no data";
    const struct {
        double plateau[2];
        int64_t reach[2];
        int64_t effective;
    } expected[] = {
        {{10000, 7000}, {32 * kb, 28 * kb}, 32 * kb},
        {{8000, 6000}, {704 * kb, 736 * kb}, 736 * kb},
        {{5000, 4000}, {5184 * kb, 5216 * kb}, 5216 * kb},
    };
    for (int k = 0; k < 3; k++) {
        const LevelFigures& level = analysis.levels[k];
        for (int p = 0; p < 2; p++) {
            // Within what the times' three significant digits allow.
            EXPECT_NEAR(level.plateauMflops[p], expected[k].plateau[p], 0.05 * expected[k].plateau[p])
                << "L" << k + 1 << " precision " << p;
            EXPECT_EQ(level.reachBytes[p], expected[k].reach[p]) << "L" << k + 1 << " precision " << p;
            EXPECT_TRUE(level.reachAtDrop[p]);
        }
        EXPECT_EQ(level.effectiveBytes, expected[k].effective) << "L" << k + 1;
    }
    EXPECT_EQ(analysis.levels[2].sharedBy, 4);

    // The drops are found without caches too, only not placed.
    EXPECT_EQ(Describe(AnalyseWithout()), "SP 4K, SP 64K, SP 512K, DP 2K, DP 32K, DP 256K");
}

TEST_F(Analysis, NoDropWhereTheThroughputOnlyJitters) {
    // Up and down by 4% around one throughput, a fall of at most 7.7% at a time.
    Fill(0, Ladder({10000, 10400, 9600, 10400, 9600, 10000, 10400, 9600, 10000, 9600, 10400}));
    Fill(1, Ladder({5000, 5100, 4950, 4700, 5050, 4900, 5000, 4650, 4800, 5000, 4800}, 0.03));
    EXPECT_EQ(Describe(Analyse(threeLevels)), "");
}

TEST_F(Analysis, ASingleNoisySizeThatTheNextUndoesIsNoDrop) {
    // SP 64K falls 35% and the next size is back; DP 64K falls as far but
    // the next size stays nearer the lower throughput: a drop.
    Fill(0, Ladder({10000, 10000, 10000, 10000, 10000, 10000, 6500, 10000, 10000, 10000, 10000}));
    Fill(1, Ladder({9000, 9000, 9000, 9000, 9000, 9000, 5850, 7000, 7000, 7000, 7000}));
    EXPECT_EQ(Describe(AnalyseWithout()), "DP 64K");
}

TEST_F(Analysis, AFallWithinTheNoiseOfEitherSizeIsNoDrop) {
    // 15% falls: SP 128K's passes spread 9% (twice is 18%), DP 128K's 5%,
    // and SP 1024K follows a size whose passes spread 9%.
    Fill(0, {{64, 10000}, {128, 8500, 0.09}, {256, 8500}, {512, 8500, 0.09}, {1024, 7225}});
    Fill(1, {{64, 10000}, {128, 8500, 0.05}, {256, 8500}, {512, 8500}, {1024, 7225}});
    EXPECT_EQ(Describe(AnalyseWithout()), "DP 128K, DP 1024K");
}

TEST_F(Analysis, AFallTheLogsRoundingCanExplainIsNoDrop) {
    // Passes that agree: no spread, only the rounding counts. As logged,
    // 0.004 ms is +-12.5%, 0.010 +-5%: the 12% fall from 1K to 2K may be
    // none. The run measured those times to the timer's resolution.
    FillFields(0, {{1, {0.004, 0.004, 0.004}}, {2, {0.010, 0.010, 0.010}}, {4, {0.021, 0.021, 0.021}}});
    EXPECT_EQ(Describe(AnalyseLogged()), "");
    EXPECT_EQ(Describe(AnalyseWithout()), "SP 2K");
    // The same fall of larger times is beyond the log's rounding too.
    Fill(0, {{64, 10000}, {128, 8800}, {256, 8800}}, 3);
    EXPECT_EQ(Describe(AnalyseLogged()), "SP 128K");
}

TEST_F(Analysis, ARealDropAtTheLastSizeAndNoneAcrossASizeWithoutTime) {
    Fill(0, Ladder({10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 7000}));
    // A size without a time (skipped) has no drop on either side of it.
    Fill(1, Ladder({6000, 6000, 6000, 0, 3000, 3000, 3000, 3000, 3000, 3000, 3000}));
    CacheAnalysis analysis = AnalyseWithout();
    EXPECT_EQ(Describe(analysis), "SP 1024K");
    EXPECT_NEAR(analysis.drops[0].fallPercent, 30.0, 0.5);
}

// A fall of exactly 10% is a drop (the help says "10% or more"), 9.9% is
// none: three equal passes of fields whose MFLOPS fall from 1565.0 to
// 1408.5, or to 1410.3. The next size stays low, so that neither is undone.
TEST_F(Analysis, AFallOfExactlyTenPercentIsADrop) {
    FillFields(0, {{64, {3.35, 3.35, 3.35}}, {128, {7.91, 7.91, 7.91}}, {256, {16.8, 16.8, 16.8}}});
    CacheAnalysis analysis = AnalyseWithout();
    EXPECT_EQ(Describe(analysis), "SP 128K");
    ASSERT_EQ(analysis.dropCount, 1);
    EXPECT_EQ(analysis.drops[0].mflopsBefore, 1565.0);
    EXPECT_EQ(analysis.drops[0].mflopsAfter, 1408.5);
    FillFields(0, {{64, {3.35, 3.35, 3.35}}, {128, {7.90, 7.90, 7.90}}, {256, {16.8, 16.8, 16.8}}});
    EXPECT_EQ(Describe(AnalyseWithout()), "");
}

// A working set of exactly a cache's capacity is held by it: SP 2K touches
// 32 KB, all of a 32 KB L1; DP 2K and SP 4K do not fit.
TEST_F(Analysis, AWorkingSetOfExactlyACachesCapacityIsHeldByIt) {
    Fill(0, Ladder({10000, 10000, 10000}));
    Fill(1, Ladder({10000, 10000, 10000}));
    CacheAnalysis analysis = Analyse(threeLevels);
    const struct {
        int precision, sizeK;
        int64_t bytes;
        const char* level;
    } cases[] = {{0, 1, 16 * kb, "L1"},
                 {0, 2, 32 * kb, "L1"},
                 {0, 4, 64 * kb, "L2"},
                 {1, 1, 28 * kb, "L1"},
                 {1, 2, 56 * kb, "L2"}};
    for (const auto& c : cases) {
        const SizeFigure& size = analysis.sizes[c.precision][IndexOf(c.sizeK)];
        EXPECT_EQ(size.workingSetBytes, c.bytes) << c.precision << " " << c.sizeK << "K";
        EXPECT_EQ(Level(size.level), c.level) << c.precision << " " << c.sizeK << "K";
    }
    // The other levels at their capacities, and a byte beyond the last.
    EXPECT_EQ(Level(HoldingLevel(&analysis, 1 << 20)), "L2");
    EXPECT_EQ(Level(HoldingLevel(&analysis, (1 << 20) + 1)), "L3");
    EXPECT_EQ(Level(HoldingLevel(&analysis, 8 << 20)), "L3");
    EXPECT_EQ(Level(HoldingLevel(&analysis, (8 << 20) + 1)), "memory");
}

// A sysfs tree of two levels: a 2 MB L2 and memory beyond it.
TEST_F(Analysis, ReachOnAFakeTreeOfTwoLevels) {
    FakeSysfs sysfs;
    sysfs.AddCpu(0, {{"1", "Data", "32K", "0"}, {"1", "Instruction", "32K", "0"}, {"2", "Unified", "2048K", "0-1"}});
    Fill(0, Ladder({10000, 10000, 8000, 8000, 8000, 8000, 8000, 3000, 3000, 3000, 2900}));
    CacheAnalysis analysis = AnalyseOnTree(sysfs, 0);
    EXPECT_EQ(Describe(analysis), "SP 4K leaves L1, SP 128K leaves L2");
    ASSERT_EQ(analysis.levelCount, 2);
    EXPECT_EQ(analysis.levels[1].bytes, 2048 * kb);
    EXPECT_EQ(analysis.levels[1].sharedBy, 2);
    EXPECT_EQ(analysis.levels[1].effectiveBytes, 1344 * kb) << "64K, the last size before memory";
    EXPECT_TRUE(analysis.levels[1].effectiveAtDrop);
    EXPECT_EQ(analysis.levels[1].sizesIn[0], 5);
    EXPECT_EQ(analysis.levels[0].effectiveBytes, 32 * kb);
    for (const LevelFigures& level : analysis.levels) EXPECT_EQ(level.reachBytes[1], 0) << "no double precision times";
}

// A sysfs tree of three levels whose L3 is shared: the run's plateau ends
// far inside it, and the fall there is not blamed on L2 below it.
TEST_F(Analysis, ReachOnAFakeTreeOfThreeLevelsEndsInsideTheSharedL3) {
    FakeSysfs sysfs;
    sysfs.AddCpu(3, {{"1", "Data", "48K", "3"},
                     {"1", "Instruction", "32K", "3"},
                     {"2", "Unified", "1024K", "3"},
                     {"3", "Unified", "32768K", "0-14"}});
    // SP: L1 left one size late (8K, 128 KB), a fall inside L3 at 256K
    // (5 MB), and one a size before L3's capacity at 1024K (20 MB): no
    // edge lies there, so neither leaves it.
    Fill(0, Ladder({10000, 10000, 10000, 8000, 8000, 8000, 8000, 8000, 6000, 6000, 4000}));
    CacheAnalysis analysis = AnalyseOnTree(sysfs, 3);
    EXPECT_EQ(Describe(analysis), "SP 8K leaves L1, SP 256K inside L3, SP 1024K inside L3");
    ASSERT_EQ(analysis.levelCount, 3);
    const LevelFigures& l1 = analysis.levels[0];
    const LevelFigures& l2 = analysis.levels[1];
    const LevelFigures& l3 = analysis.levels[2];
    EXPECT_EQ(l1.effectiveBytes, 32 * kb) << "the last size that fits L1 before the drop";
    EXPECT_EQ(l2.effectiveBytes, 704 * kb) << "no drop inside L2: the largest size that fits it";
    EXPECT_FALSE(l2.effectiveAtDrop);
    EXPECT_EQ(l3.effectiveBytes, 20544 * kb) << "a drop inside L3 does not end its reach";
    EXPECT_FALSE(l3.effectiveAtDrop);
    EXPECT_TRUE(l3.effectiveAtRangeEnd) << "the run's range ended inside L3's 32 MB";
    EXPECT_EQ(l3.sharedBy, 15);
    EXPECT_NEAR(l3.plateauMflops[0], 6000, 60) << "the median of 64K-1024K: 8000, 8000, 6000, 6000, 4000";
    EXPECT_EQ(l3.sizesIn[0], 5);
    EXPECT_NEAR(l2.plateauMflops[0], 8000, 80) << "the median of 4K-32K: 10000, 8000, 8000, 8000";

    // A run of 1K and 2K only measured nothing in L2 or L3.
    Fill(0, {{1, 10000}, {2, 10000}});
    analysis = AnalyseOnTree(sysfs, 3);
    EXPECT_EQ(analysis.levels[1].effectiveBytes, 0);
    EXPECT_EQ(analysis.levels[2].plateauMflops[0], 0.0);
}

// The reasons of a verdict, joined as the stderr line joins them.
std::string Reasons(const NoiseVerdict& verdict) {
    std::string text;
    for (int32_t k = 0; k < verdict.reasonCount; k++) text += (k ? "; and " : "") + std::string(verdict.reasons[k]);
    return text;
}

TEST_F(Analysis, TheNoiseVerdict) {
    Fill(0, Ladder({10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000}));
    CacheAnalysis analysis = AnalyseWithout();
    NoiseVerdict verdict;
    JudgeNoise(&analysis, nullptr, &verdict);
    EXPECT_FALSE(verdict.disturbed);
    EXPECT_EQ(verdict.reasonCount, 0);
    EXPECT_EQ(verdict.neighbourBusyShare, -1.0) << "nothing read";
    const double timedMs = verdict.timedMs;
    EXPECT_GT(timedMs, 0.0);

    // Steal beyond 1% of the timed time and one tick of its counter.
    const int64_t tick = PlatformStealResolutionMs();
    RunNoise noise{};
    noise.stealMs = static_cast<int64_t>(timedMs * 0.01) + tick + 1;
    JudgeNoise(&analysis, &noise, &verdict);
    EXPECT_TRUE(verdict.disturbed);
    EXPECT_EQ(Reasons(verdict).rfind("the hypervisor took ", 0), 0u) << Reasons(verdict);
    noise.stealMs = static_cast<int64_t>(timedMs * 0.01) + tick - 1;
    JudgeNoise(&analysis, &noise, &verdict);
    EXPECT_FALSE(verdict.disturbed) << "within what one tick can tell";

    // One size of four whose passes spread 16% beyond their fields'
    // rounding is a burst; two of four is noise through the run.
    resultsTable = ResultsTable{};
    FillFields(1, {{1, {0.006, 0.006}}, {2, {0.012, 0.012}}, {4, {0.049, 0.057}}, {8, {0.11, 0.11}}});
    analysis = AnalyseWithout();
    JudgeNoise(&analysis, nullptr, &verdict);
    EXPECT_FALSE(verdict.disturbed) << Reasons(verdict);
    EXPECT_EQ(verdict.spreadSizes, 1);
    EXPECT_EQ(verdict.spreadJudged, 4);
    FillFields(1, {{1, {0.006, 0.006}}, {2, {0.012, 0.012}}, {4, {0.049, 0.057}}, {8, {0.10, 0.12}}});
    analysis = AnalyseWithout();
    JudgeNoise(&analysis, nullptr, &verdict);
    EXPECT_TRUE(verdict.disturbed);
    EXPECT_EQ(Reasons(verdict), "2 of its 4 sizes' passes spread 10% or more (DP 8K's 20%)");
    // 0.004 and 0.005 are 25% apart, but either field of a log may be off by 12.5%.
    resultsTable = ResultsTable{};
    FillFields(1, {{1, {0.004, 0.005}}, {2, {0.010, 0.011}}});
    analysis = AnalyseLogged();
    JudgeNoise(&analysis, nullptr, &verdict);
    EXPECT_FALSE(verdict.disturbed) << Reasons(verdict);
}

TEST(NeighbourNoise, TheOtherProcessorsOfTheLastLevelCacheTheirBusyShareOverTheStepsAndPerSize) {
    RunNoise noise{};
    const int32_t sharers[] = {0, 1, 2, 3};
    const PlatformProcessorTicks start[] = {{100, 900}, {0, 1000}, {5, 5}, {50, 50}};
    StartNeighbourTicks(&noise, 2, sharers, 4, start);
    ASSERT_EQ(noise.neighbourCount, 3) << "the run's own processor is no neighbour";
    EXPECT_EQ(noise.neighbours[2], 3);
    EXPECT_EQ(NeighbourBusyShare(&noise), -1.0) << "no step yet";

    // SP 512K: 30 busy ticks of 60.
    const PlatformProcessorTicks one[] = {{110, 910}, {0, 1020}, {70, 50}};
    AddNeighbourTicks(&noise, 0, 9, one);
    // SP 1K: too short a step for a share of its own (2 ticks among 3 neighbours).
    const PlatformProcessorTicks two[] = {{110, 910}, {0, 1021}, {71, 50}};
    AddNeighbourTicks(&noise, 0, 0, two);
    // DP 512K: the first neighbour's counters went back (a processor taken off line): left out.
    const PlatformProcessorTicks three[] = {{0, 0}, {30, 1021}, {71, 80}};
    AddNeighbourTicks(&noise, 1, 9, three);
    EXPECT_DOUBLE_EQ(NeighbourBusyShare(&noise), 61.0 / 122.0);
    int32_t precision, sizeIndex;
    EXPECT_DOUBLE_EQ(NeighbourBusyMaximum(&noise, &precision, &sizeIndex), 0.5);
    EXPECT_EQ(precision, 0);
    EXPECT_EQ(sizeIndex, 9);
    EXPECT_TRUE(NeighboursDisturbed(&noise)) << "1.5 processors' worth of busy time";

    // 0.9 processors' worth: three neighbours each busy 30% of the time.
    RunNoise quiet{};
    StartNeighbourTicks(&quiet, 2, sharers, 4, start);
    const PlatformProcessorTicks later[] = {{130, 970}, {30, 1070}, {80, 120}};
    AddNeighbourTicks(&quiet, 1, 10, later);
    EXPECT_NEAR(NeighbourBusyShare(&quiet), 0.3, 1e-12);
    EXPECT_FALSE(NeighboursDisturbed(&quiet));

    // A last-level cache of its own: no neighbours, no share, never disturbed by them.
    RunNoise alone{};
    StartNeighbourTicks(&alone, 2, &sharers[2], 1, &start[2]);
    AddNeighbourTicks(&alone, 0, 9, &start[2]);
    EXPECT_EQ(NeighbourBusyShare(&alone), -1.0);
    EXPECT_EQ(NeighbourBusyMaximum(&alone, &precision, &sizeIndex), -1.0);
    EXPECT_FALSE(NeighboursDisturbed(&alone));
}

TEST(NeighbourNoise, ReadAroundTheStepsOfTheSizeTheRecordsMeasureNext) {
    InitRunSettings();
    runSettings.minSizeIndex = 2;
    runState.phase = 1;
    runState.sizeStep = 3;
    StartNoiseReadings();
    int32_t sharers[neighbourMax];
    const int32_t cpu = PlatformCurrentProcessor();
    const int32_t count = PlatformLastLevelSharers(nullptr, cpu, sharers, neighbourMax);
    const bool mine = std::find(sharers, sharers + std::min(count, neighbourMax), cpu) != sharers + count;
    EXPECT_EQ(runNoise.neighbourCount, std::min(count, neighbourMax) - (mine ? 1 : 0));
    EXPECT_EQ(runNoise.nextPrecision, 0);
    EXPECT_EQ(runNoise.nextSizeIndex, 5);
    runState.phase = 2;
    runState.sizeStep = 0;
    ReadNoiseAfterStep();
    EXPECT_EQ(runNoise.nextPrecision, 1) << "the next reading ends a DP step";
    EXPECT_EQ(runNoise.nextSizeIndex, 2);
    const double share = NeighbourBusyShare(&runNoise);
    EXPECT_TRUE(share == -1.0 || (share >= 0.0 && share <= 1.0)) << share;
    runState = RunState{};
}

// "SP 4K cache L1, SP 16K driver L2": each judged drop's cause and the
// level it leaves (cache) or lies inside (the others).
std::string Causes(const CacheAnalysis& analysis) {
    std::string text;
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        text += (d ? ", " : "") + std::string(drop.precision ? "DP " : "SP ") + std::to_string(drop.sizeK) + "K " +
                DropCauseName(drop.cause) + " " + Level(drop.cause == dropCauseCache ? drop.outgrown : drop.inside);
        if (drop.cause != dropCauseCache && drop.outgrown != levelUnknown) text += " (outgrown set)";
    }
    return text;
}

class DropCauses : public Analysis {
protected:
    // The run's record analysed with the drops judged, against `caches`
    // (null: none known) and, where given, a probe's edges.
    CacheAnalysis Judge(const std::vector<PlatformCache>* caches, const ProbeFindings* probe = nullptr) {
        ResultRecord record;
        RecordOfRun(&record, 1, -1);
        CacheAnalysis analysis{};
        if (caches) SetAnalysisCaches(&analysis, caches->data(), static_cast<int32_t>(caches->size()));
        if (probe) SetProbeEdges(&analysis, probe);
        FillSizeFigures(&analysis, 0, &record);
        FillSizeFigures(&analysis, 1, &record);
        FindDrops(&analysis);
        JudgeDrops(&analysis);
        FindLevelFigures(&analysis);
        return analysis;
    }
};

TEST_F(DropCauses, ACacheLeftTheBlockedDriverAndTheOtherPrecisionTriedInThatOrder) {
    // SP 4K and DP 2K leave L1 (32 KB); SP 16K and DP 16K are the first
    // sizes of the blocked driver; SP 256K falls where DP 64K-128K, over
    // the same working sets, holds; SP 1024K and DP 512K leave L3 (8 MB).
    Fill(0, Ladder({10000, 10000, 8000, 8000, 7000, 7000, 7000, 7000, 5000, 5000, 3500}));
    Fill(1, Ladder({7000, 5600, 5600, 5600, 5000, 5000, 5000, 4800, 4800, 3000, 3000}));
    CacheAnalysis analysis = Judge(&threeLevels);
    EXPECT_EQ(Causes(analysis),
              "SP 4K cache L1, SP 16K driver L2, SP 256K precision L3, SP 1024K cache L3, "
              "DP 2K cache L1, DP 16K driver L2, DP 512K cache L3");
    // Only a cache drop ends a reach: L2 holds SP to 32K (704 KB), past the driver's step.
    const LevelFigures& l2 = analysis.levels[1];
    EXPECT_EQ(l2.reachBytes[0], 704 * kb);
    EXPECT_FALSE(l2.reachAtDrop[0]);
    EXPECT_FALSE(l2.reachAtRangeEnd[0]) << "larger sizes were measured";
    const LevelFigures& l3 = analysis.levels[2];
    EXPECT_EQ(l3.reachBytes[0], 5184 * kb) << "SP 256K, before SP 1024K leaves L3";
    EXPECT_TRUE(l3.reachAtDrop[0]);

    // Where both precisions fall over the same working sets, the precision is not why.
    Fill(0, Ladder({10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 8000, 8000, 8000}));
    Fill(1, Ladder({7000, 7000, 7000, 7000, 7000, 7000, 7000, 5950, 5950, 5950, 5950}));
    EXPECT_EQ(Causes(Judge(&threeLevels)), "SP 256K unexplained L3, DP 128K unexplained L3");
    // And without caches no level is named.
    EXPECT_EQ(Causes(Judge(nullptr)), "SP 256K unexplained , DP 128K unexplained ");
}

TEST_F(DropCauses, AgainstTheEdgesAProbeMeasured) {
    // This machine's caches, and the edges of its probe: L1 45-54 KB, L2 861 KB-1 MB, L3 6.7-8 MB.
    const std::vector<PlatformCache> caches = {
        {1, "Data", 48 * kb, 1}, {2, "Unified", 1024 * kb, 1}, {3, "Unified", 32768 * kb, 15}};
    ProbeFindings probe{};
    probe.levelCount = 3;
    const int64_t edges[3][2] = {{46336, 55104}, {881728, 1048576}, {7053952, 8388608}};
    for (int k = 0; k < 3; k++) {
        probe.levels[k].level = k + 1;
        probe.levels[k].step = k;
        probe.levels[k].edgeBytes[0] = edges[k][0];
        probe.levels[k].edgeBytes[1] = edges[k][1];
    }
    // SP 8K (64 to 128 KB) lies one ladder step above L1's edge; SP 512K
    // (5 to 10 MB) crosses L3's measured edge, far below its nominal 32 MB.
    Fill(0, Ladder({10000, 10000, 10000, 8000, 8000, 8000, 8000, 8000, 8000, 5000, 5000}));
    CacheAnalysis probed = Judge(&caches, &probe);
    EXPECT_EQ(Causes(probed), "SP 8K cache L1, SP 512K cache L3");
    EXPECT_EQ(probed.sizes[0][10].level, levelMemory) << "20 MB lies beyond L3's measured edge";
    EXPECT_EQ(probed.levels[2].reachBytes[0], 5184 * kb);
    EXPECT_TRUE(probed.levels[2].reachAtDrop[0]);
    // Against the nominal sizes the same fall lies inside L3, and L3's reach ends with the run's range.
    CacheAnalysis nominal = Judge(&caches);
    EXPECT_EQ(Causes(nominal), "SP 8K cache L1, SP 512K unexplained L3");
    EXPECT_EQ(nominal.levels[2].reachBytes[0], 20544 * kb);
    EXPECT_TRUE(nominal.levels[2].reachAtRangeEnd[0]);
    EXPECT_TRUE(nominal.levels[2].effectiveAtRangeEnd);

    // A level the probe did not find has no edge for a drop to leave; it still holds by its nominal size.
    probe.levels[2].step = -1;
    probe.levels[2].edgeBytes[0] = probe.levels[2].edgeBytes[1] = 0;
    EXPECT_EQ(Causes(Judge(&caches, &probe)), "SP 8K cache L1, SP 512K unexplained L3");
}

TEST_F(DropCauses, FewerThanThreeTimedPassesJudgeNoDrop) {
    for (int passes : {1, 2, 3}) {
        Fill(0, Ladder({10000, 10000, 8000, 8000, 8000, 8000, 5000, 5000, 5000, 2000, 2000}), passes);
        CacheAnalysis analysis = Judge(&threeLevels);
        if (passes < 3) {
            EXPECT_EQ(analysis.dropCount, 0) << passes;
            EXPECT_EQ(std::string(analysis.dropsUnjudged), passes == 1 ? "1 pass: a fall cannot be told from noise"
                                                                       : "2 passes: a fall cannot be told from noise");
            EXPECT_EQ(analysis.levels[0].reachBytes[0], 32 * kb) << "held to the largest size in L1";
        } else {
            EXPECT_EQ(Causes(analysis), "SP 4K cache L1, SP 64K cache L2, SP 512K cache L3");
            EXPECT_STREQ(analysis.dropsUnjudged, "");
        }
    }
}

// Whether a logged entry's processor is this machine's: the vendor and the
// codes decide, not the clock, which is measured; lines of another form are
// held whole.
TEST(ThisProcessor, AnEntryOfAnotherProcessorIsSaidSo) {
    const char here[] = " CPU AuthenticAMD, Features Code 178BFBFD, Model Code 00B00F21, 2596 MHz";
    const struct {
        const char* entry;
        bool other;
    } cases[] = {
        {" CPU AuthenticAMD, Features Code 178BFBFD, Model Code 00B00F21, 2596 MHz", false},
        {" CPU AuthenticAMD, Features Code 178BFBFD, Model Code 00B00F21, 2601 MHz", false},
        {" CPU AuthenticAMD, Features Code 178BFBFD, Model Code 00A00F11, 2596 MHz", true},
        {" CPU AuthenticAMD, Features Code 078BFBFF, Model Code 00B00F21, 2596 MHz", true},
        {" CPU GenuineIntel, Features Code 178BFBFD, Model Code 00B00F21, 2596 MHz", true},
        {" CPU of another form", true},
    };
    static ResultRecord record;
    for (const auto& c : cases) {
        record = ResultRecord{};
        snprintf(record.cpuText, sizeof record.cpuText, "%s", c.entry);
        NoteThisProcessor(&record, here);
        EXPECT_EQ(record.otherProcessor != 0, c.other) << c.entry;
        EXPECT_STREQ(record.thisCpuText, here);
    }
    // The blanks around a line are its writer's, not the machine's.
    for (const char* line : {" CPU of another form", "CPU of another form  "}) {
        record = ResultRecord{};
        snprintf(record.cpuText, sizeof record.cpuText, "%s", line);
        NoteThisProcessor(&record, " CPU of another form");
        EXPECT_FALSE(record.otherProcessor) << "the same line: '" << line << "'";
    }
    NoteThisProcessor(&record, " CPU of another form, 2");
    EXPECT_TRUE(record.otherProcessor) << "a longer line";
}

TEST(AnalysisTexts, BytesForAPerson) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {512, "512 B"},        {48 * kb, "48 KB"},         {704 * kb, "704 KB"},  {1023 * kb, "1023 KB"},
        {1024 * kb, "1 MB"},   {1344 * kb, "1.3 MB"},      {5184 * kb, "5.1 MB"}, {10303 * kb, "10 MB"},
        {32768 * kb, "32 MB"}, {int64_t{3} << 30, "3 GB"},
    };
    for (const auto& c : cases) {
        char text[24];
        FormatBytes(text, c.bytes);
        EXPECT_STREQ(text, c.text) << c.bytes;
    }
    EXPECT_EQ(Level(2), "L2");
    EXPECT_EQ(Level(levelMemory), "memory");
    EXPECT_EQ(Level(levelUnknown), "");
}

}  // namespace
