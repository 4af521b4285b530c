// tests/analysis/fleet_test.cpp: a fleet's groups and outliers on entries made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace {

std::string Cpu(const char* vendor, const char* model, int mhz) {
    return std::string(" CPU ") + vendor + ", Features Code 0383FBFF, Model Code " + model + ", " +
           std::to_string(mhz) + " MHz";
}

// A processor line kept for as long as the tests run, as the fleet's caller keeps them.
const char* Kept(const std::string& line) {
    static std::set<std::string> lines;
    return lines.insert(line).first->c_str();
}

// An entry with the same minimum milliseconds at every size in both
// precisions, scaled by `slower` in double precision from `fromK` on, each
// size's passes spread by `spread`.
FleetEntry Entry(const std::string& cpu, double slower = 1.0, int fromK = 1, double spread = 0.01,
                 const char* edition = "3.00") {
    FleetEntry entry{};
    ReadProcessorLine(Kept(cpu), &entry.processor);
    snprintf(entry.edition, sizeof entry.edition, "%s", edition);
    entry.readable = 1;
    for (int precision = 0; precision < 2; precision++)
        for (int i = 0; i < sizeCountMax; i++) {
            // 2.00 ms per K: fields of three digits at every size.
            entry.minimumMs[precision][i] =
                AsLogged(2.0 * (1 << i) * (precision == 1 && (1 << i) >= fromK ? slower : 1.0));
            entry.spread[precision][i] = spread;
        }
    return entry;
}

struct Judged {
    std::vector<FleetEntry> entries;
    std::vector<FleetGroup> groups;
    std::vector<FleetOutlier> outliers;
};

Judged Judge(std::vector<FleetEntry> entries) {
    Judged judged;
    judged.entries = std::move(entries);
    const int32_t count = static_cast<int32_t>(judged.entries.size());
    judged.groups.resize(count);
    judged.outliers.resize(FleetOutliersRoom(count));
    std::vector<int32_t> order(count);
    std::vector<double> scratch(count);
    FleetReport report{judged.entries.data(),  count, judged.groups.data(), 0,
                       judged.outliers.data(), 0,     order.data(),         scratch.data()};
    JudgeFleet(&report);
    judged.groups.resize(report.groupCount);
    judged.outliers.resize(report.outlierCount);
    return judged;
}

// The report over what Judge left: enough for the rules that read a judged fleet.
FleetReport ReportOf(Judged& judged) {
    return FleetReport{judged.entries.data(),
                       static_cast<int32_t>(judged.entries.size()),
                       judged.groups.data(),
                       static_cast<int32_t>(judged.groups.size()),
                       judged.outliers.data(),
                       static_cast<int32_t>(judged.outliers.size()),
                       nullptr,
                       nullptr};
}

double Ratio(Judged& judged, int32_t entry, int32_t precision, int32_t sizeIndex) {
    const FleetReport report = ReportOf(judged);
    return FleetRatio(&report, entry, precision, sizeIndex);
}

// "entry 7 DP 256K 1.31" for each outlier, worst first.
std::vector<std::string> Named(const Judged& judged) {
    std::vector<std::string> names;
    for (const FleetOutlier& o : judged.outliers) {
        char text[80];
        snprintf(text, sizeof text, "entry %d %s %dK %.2f", o.entry, o.precision ? "DP" : "SP", 1 << o.sizeIndex,
                 o.ratio);
        names.push_back(text);
    }
    return names;
}

// The members of each group, by entry index, as a set of sets: what a
// grouping is whatever the order of its groups.
std::set<std::set<int>> Members(const Judged& judged, const std::vector<int>& indexOf) {
    std::map<int, std::set<int>> groups;
    for (size_t e = 0; e < judged.entries.size(); e++)
        if (judged.entries[e].group >= 0) groups[judged.entries[e].group].insert(indexOf[e]);
    std::set<std::set<int>> members;
    for (const auto& [group, set] : groups) members.insert(set);
    return members;
}

const std::string intel = Cpu("GenuineIntel", "00000686", 3000);

TEST(Fleet, OneSlowEntryOfTwelveIsNamedAndNothingElse) {
    // Identical machines: clocks and times a little apart; entry 7 is a
    // third slower from 256K in double precision.
    std::vector<FleetEntry> entries;
    for (int k = 0; k < 12; k++) {
        const double jitter = 1.0 + 0.004 * (k % 5);
        FleetEntry entry = Entry(Cpu("GenuineIntel", "00000686", 2995 + k), k == 7 ? 1.31 : 1.0, 256);
        for (int precision = 0; precision < 2; precision++)
            for (double& ms : entry.minimumMs[precision]) ms = AsLogged(ms * jitter);
        entries.push_back(entry);
    }
    Judged judged = Judge(entries);
    ASSERT_EQ(judged.groups.size(), 1u);
    EXPECT_EQ(judged.groups[0].entryCount, 12);
    EXPECT_EQ(judged.groups[0].processor.mhz, 2995);
    EXPECT_EQ(judged.groups[0].mhzHighest, 3006);
    EXPECT_EQ(judged.groups[0].timed[1][10], 12);
    std::vector<std::string> named = Named(judged);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named,
              (std::vector<std::string>{"entry 7 DP 1024K 1.31", "entry 7 DP 256K 1.31", "entry 7 DP 512K 1.31"}));
    for (size_t k = 1; k < judged.outliers.size(); k++)
        EXPECT_GE(judged.outliers[k - 1].ratio, judged.outliers[k].ratio) << "worst first";
    const FleetEntry& slow = judged.entries[7];
    EXPECT_EQ(slow.worstPrecision, 1);
    EXPECT_GE(slow.worstSizeIndex, 8);
    EXPECT_NEAR(slow.worstRatio, 1.31, 0.01);
    EXPECT_NEAR(Ratio(judged, 7, 0, 10), 1.0, 0.02) << "single precision is as fast as the rest";
    for (int e = 0; e < 12; e++) {
        if (e == 7) continue;
        EXPECT_LT(judged.entries[e].worstRatio, 1.02) << "entry " << e;
    }
}

TEST(Fleet, ASlowerTimeIsAnOutlierOnlyBeyondTenPercentItsNoiseAndTheRounding) {
    const struct {
        const char* name;
        double ms, medianMs, spread;
        bool outlier;
    } cases[] = {
        {"a third slower, quiet", 262.0, 200.0, 0.01, true},
        {"exactly 10% slower", 220.0, 200.0, 0.01, true},
        {"9.5% slower", 219.0, 200.0, 0.01, false},
        {"faster", 150.0, 200.0, 0.01, false},
        {"30% slower, but its passes spread 20%", 260.0, 200.0, 0.20, false},
        {"30% slower, its passes spread 11%", 260.0, 200.0, 0.11, true},
        {"a 1K field of 0.006 against 0.005: the rounding explains it", 0.006, 0.005, 0.0, false},
        {"0.060 against 0.050: beyond the rounding", 0.060, 0.050, 0.0, true},
    };
    for (const auto& c : cases) {
        SizeFigure size{};
        size.minimumMs = c.ms;
        size.spread = c.spread;
        size.rounding = FieldRounding(c.ms);
        EXPECT_EQ(SlowerThanItsGroup(&size, c.medianMs), c.outlier) << c.name;
    }
}

TEST(Fleet, GroupsTooSmallToJudgeNameNoOutlier) {
    // Two machines, one twice as slow; a third whose double precision table
    // stops at 64K leaves the larger sizes with two times only.
    FleetEntry short64 = Entry(intel);
    for (int i = 7; i < sizeCountMax; i++) short64.minimumMs[1][i] = 0.0;
    Judged judged = Judge({Entry(intel), Entry(intel, 2.0, 128), short64});
    ASSERT_EQ(judged.groups.size(), 1u);
    EXPECT_TRUE(judged.outliers.empty()) << Named(judged)[0];
    EXPECT_TRUE(GroupJudges(&judged.groups[0], 1, 6));
    EXPECT_FALSE(GroupJudges(&judged.groups[0], 1, 7));
    EXPECT_EQ(Ratio(judged, 1, 1, 7), 0.0) << "no ratio where the group does not judge";
    EXPECT_NEAR(judged.entries[1].worstRatio, 1.0, 1e-9);

    Judged pair = Judge({Entry(intel), Entry(intel, 2.0)});
    EXPECT_TRUE(pair.outliers.empty());
    EXPECT_EQ(pair.entries[1].worstPrecision, -1);
    EXPECT_EQ(pair.entries[1].worstRatio, 0.0);
}

TEST(Fleet, TwoProcessorModelsAndTwoEditionsAreJudgedApart) {
    // Three old machines twice as slow as three new ones are no outliers;
    // the version 2 entries of the new model form a group of their own.
    const std::string old = Cpu("GenuineIntel", "00000673", 3000);
    std::vector<FleetEntry> entries = {Entry(intel),
                                       Entry(old, 2.0),
                                       Entry(intel),
                                       Entry(old, 2.0),
                                       Entry(intel, 1.5),
                                       Entry(old, 2.0),
                                       Entry(intel, 1.0, 1, 0.01, "2.00")};
    Judged judged = Judge(entries);
    ASSERT_EQ(judged.groups.size(), 3u);
    // In the order of processor, edition and clock: model 00000673, then 00000686 2.00 and 3.00.
    EXPECT_EQ(judged.groups[0].processor.modelCode, 0x673u);
    EXPECT_STREQ(judged.groups[1].edition, "2.00");
    EXPECT_STREQ(judged.groups[2].edition, "3.00");
    EXPECT_EQ(judged.groups[0].entryCount, 3);
    EXPECT_EQ(judged.groups[1].entryCount, 1);
    EXPECT_EQ(judged.groups[2].entryCount, 3);
    // Only the slow new machine, in its own group's double precision.
    std::vector<std::string> named = Named(judged);
    ASSERT_EQ(named.size(), 11u);
    for (const std::string& name : named) EXPECT_EQ(name.substr(0, 10), "entry 4 DP") << name;
}

TEST(Fleet, ClocksGroupWithinTwoPercentOfTheLowestWhateverTheOrder) {
    // A chain 3000, 3050, 3070, 3130, 3190: each near the next. 3060 is 2%
    // above 3000, so the first group takes 3000 and 3050; 3070 starts the
    // next, which takes 3130 (3131.4 is its limit); 3190 stands alone.
    const int clocks[] = {3130, 3000, 3190, 3050, 3070};
    std::vector<FleetEntry> entries;
    for (int mhz : clocks) entries.push_back(Entry(Cpu("GenuineIntel", "00000686", mhz)));
    const std::set<std::set<int>> expected = {{3000, 3050}, {3070, 3130}, {3190}};
    std::vector<int> order = {0, 1, 2, 3, 4};
    do {
        std::vector<FleetEntry> shuffled;
        std::vector<int> mhz;
        for (int k : order) {
            shuffled.push_back(entries[k]);
            mhz.push_back(clocks[k]);
        }
        Judged judged = Judge(shuffled);
        EXPECT_EQ(Members(judged, mhz), expected);
        ASSERT_EQ(judged.groups.size(), 3u);
        EXPECT_EQ(judged.groups[0].processor.mhz, 3000) << "numbered by their lowest clock";
        EXPECT_EQ(judged.groups[1].mhzHighest, 3130);
    } while (std::next_permutation(order.begin(), order.end()));
}

// A clock exactly 2% above the lowest is in its group; one MHz more is not.
TEST(Fleet, AClockExactlyTwoPercentAboveTheLowestJoinsItsGroup) {
    const struct {
        int low, high;
        bool together;
    } cases[] = {{3000, 3060, true}, {3000, 3061, false}, {2450, 2499, true}, {2450, 2500, false}};
    for (const auto& c : cases) {
        Judged judged =
            Judge({Entry(Cpu("GenuineIntel", "00000686", c.high)), Entry(Cpu("GenuineIntel", "00000686", c.low))});
        EXPECT_EQ(judged.groups.size(), c.together ? 1u : 2u) << c.low << " and " << c.high << " MHz";
    }
}

// Vendor, Features Code and edition alike: the Model Code alone parts them.
TEST(Fleet, ProcessorsThatDifferOnlyInModelCodeAreTwoGroups) {
    const std::string other = Cpu("GenuineIntel", "00000687", 3000);
    Judged judged = Judge({Entry(intel), Entry(other), Entry(intel), Entry(other), Entry(intel), Entry(other, 2.0)});
    ASSERT_EQ(judged.groups.size(), 2u);
    EXPECT_EQ(Members(judged, {0, 1, 2, 3, 4, 5}), (std::set<std::set<int>>{{0, 2, 4}, {1, 3, 5}}));
    EXPECT_EQ(judged.groups[0].processor.modelCode, 0x686u);
    EXPECT_EQ(judged.groups[1].processor.modelCode, 0x687u);
    std::vector<std::string> named = Named(judged);
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named) EXPECT_EQ(name.substr(0, 10), "entry 5 DP") << name;
}

// Outliers of unequal ratios, worst first; a tie goes by entry, then size.
TEST(Fleet, OutliersComeWorstFirst) {
    std::vector<FleetEntry> entries(7, Entry(intel));
    entries[1] = Entry(intel, 1.25, 256);
    entries[4] = Entry(intel, 1.5, 512);
    EXPECT_EQ(Named(Judge(entries)),
              (std::vector<std::string>{"entry 4 DP 512K 1.50", "entry 4 DP 1024K 1.50", "entry 1 DP 256K 1.25",
                                        "entry 1 DP 512K 1.25", "entry 1 DP 1024K 1.25"}));
}

TEST(Fleet, AnEntryWithoutATableJoinsNoGroup) {
    FleetEntry damaged = Entry(intel);
    damaged.readable = 0;
    Judged judged = Judge({Entry(intel), damaged, Entry(intel), Entry(intel)});
    ASSERT_EQ(judged.groups.size(), 1u);
    EXPECT_EQ(judged.groups[0].entryCount, 3);
    EXPECT_EQ(judged.entries[1].group, -1);
    EXPECT_EQ(judged.entries[1].worstPrecision, -1);
}

TEST(Fleet, MediansOfAnEvenCount) {
    Judged judged = Judge({Entry(intel, 1.0), Entry(intel, 1.2), Entry(intel, 1.4), Entry(intel, 3.0)});
    // 2.00, 2.40, 2.80 and 6.00 ms at 1K: the median is 2.60.
    EXPECT_DOUBLE_EQ(judged.groups[0].medianMs[1][0], 2.6);
    EXPECT_NEAR(Ratio(judged, 3, 1, 0), 6.0 / 2.6, 1e-12);
    EXPECT_NEAR(Ratio(judged, 0, 1, 0), 2.0 / 2.6, 1e-12);
}

TEST(Fleet, ProcessorLines) {
    const struct {
        const char* line;
        int parsed;
        const char* vendor;
        uint32_t features, model;
        int mhz;
    } cases[] = {
        {" CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz", 1, "GenuineIntel", 0x0383FBFF,
         0x686, 1000},
        {"CPU   Shanghai  , Features Code 0383fbff, Model Code 000106A5, 2400 MHz  ", 1, "  Shanghai  ", 0x0383FBFF,
         0x106A5, 2400},
        {" CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, MHz", 0, "", 0, 0, 0},
        {" CPU GenuineIntel, Features Code 383FBFF, Model Code 00000686, 1000 MHz", 0, "", 0, 0, 0},
        {" CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz, 4 cores", 0, "", 0, 0, 0},
        {" Processor of another kind", 0, "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        FleetProcessor processor;
        ReadProcessorLine(c.line, &processor);
        EXPECT_EQ(processor.parsed, c.parsed) << c.line;
        EXPECT_STREQ(processor.vendor, c.vendor) << c.line;
        EXPECT_EQ(processor.featuresCode, c.features) << c.line;
        EXPECT_EQ(processor.modelCode, c.model) << c.line;
        EXPECT_EQ(processor.mhz, c.mhz) << c.line;
        EXPECT_EQ(processor.line[0] == ' ', false) << c.line;
        EXPECT_EQ(processor.line[processor.lineLength - 1] == ' ', false) << c.line;
    }
    // Lines of another form are one processor when they read the same.
    FleetEntry a = Entry(" Processor of another kind"), b = Entry(" Processor of another kind"),
               c = Entry(" Processor of another kind "), d = Entry(" Processor of a third kind");
    Judged judged = Judge({a, b, c, d});
    EXPECT_EQ(judged.groups.size(), 2u);
}

TEST(Fleet, AnEntryFromItsRecord) {
    LogEntry logged{};
    logged.number = 1;
    logged.readable = 1;
    logged.cutFrom = -1;
    snprintf(logged.cpuText, sizeof logged.cpuText, "%s", intel.c_str());
    snprintf(logged.versionText, sizeof logged.versionText, " Version 2.00");
    logged.settings = LogSettings{2, 12, 2, 4, 15, 0};  // 2 passes, 4K to 16K
    const double fields[3][2] = {{1.52, 1.60}, {3.05, 3.05}, {7.20, 0.0}};
    for (int i = 2; i <= 4; i++)
        for (int j = 0; j < 2; j++) logged.dp[i][j] = fields[i - 2][j] / (1 << i);
    ResultRecord record;
    RecordOfLogEntry(&record, &logged, -1);
    FleetEntry entry;
    FillFleetEntry(&entry, &record, record.cpuText);
    EXPECT_EQ(entry.processor.mhz, 3000);
    EXPECT_STREQ(entry.edition, "2.00");
    EXPECT_EQ(entry.minimumMs[1][1], 0.0) << "2K lies outside the range";
    EXPECT_DOUBLE_EQ(entry.minimumMs[1][2], 1.52);
    EXPECT_NEAR(entry.spread[1][2], 1.60 / 1.52 - 1, 1e-12);
    EXPECT_EQ(entry.spread[1][3], 0.0);
    EXPECT_DOUBLE_EQ(entry.minimumMs[1][4], 7.20);
    EXPECT_EQ(entry.minimumMs[0][3], 0.0) << "no single precision time";
    // What the entry does not keep follows from what it does, as the record's analysis has it.
    for (int k = 0; k < 3; k++) {
        const SizeFigure& analysed = record.analysis.sizes[1][k];
        const SizeFigure kept = FleetSizeFigure(&entry, 1, analysed.sizeIndex);
        EXPECT_EQ(kept.sizeK, analysed.sizeK) << k;
        EXPECT_EQ(kept.mflops, analysed.mflops) << k;
        EXPECT_EQ(kept.rounding, analysed.rounding) << k;
        EXPECT_EQ(kept.workingSetBytes, analysed.workingSetBytes) << k;
    }
    EXPECT_EQ(FleetSizeFigure(&entry, 1, 7).mflops, 0.0) << "not measured";
}

TEST(Fleet, ARunIsSlowerAtTwoSizesAndANodeInMoreThanHalfOfItsRuns) {
    // Entries 0 to 2 a third slower from 256K (three sizes), entry 3 at
    // 1024K only; the other four as fast as each other.
    std::vector<FleetEntry> entries;
    for (int k = 0; k < 8; k++) entries.push_back(Entry(intel, k <= 3 ? 1.31 : 1.0, k == 3 ? 1024 : 256));
    Judged judged = Judge(entries);
    FleetReport report = ReportOf(judged);
    std::vector<FleetRunVerdict> runs(entries.size());
    JudgeFleetRuns(&report, runs.data());
    const int32_t sizes[8] = {3, 3, 3, 1, 0, 0, 0, 0};
    for (int e = 0; e < 8; e++) {
        EXPECT_EQ(runs[e].slowerSizes, sizes[e]) << "entry " << e;
        EXPECT_EQ(IsSlowerRun(&runs[e]), sizes[e] >= 2) << "entry " << e;
        if (runs[e].worstOutlier >= 0) {
            EXPECT_EQ(judged.outliers[runs[e].worstOutlier].entry, e);
        }
    }
    EXPECT_EQ(runs[4].worstOutlier, -1);

    // Node 0: two slower runs of two; node 1: one of two, which is not more
    // than half; node 2: a run slower at one size, listed and not judged;
    // node 3: two runs at the median, and entry 7 left out.
    const int32_t nodeOfEntry[8] = {0, 0, 1, 2, 1, 3, 3, -1};
    FleetNodeVerdict nodes[4];
    JudgeFleetNodes(&report, runs.data(), nodeOfEntry, 4, nodes);
    const struct {
        int32_t runs, slowerRuns, oneSizeRuns, outlier;
        bool worstSlower, worstOneSize;
    } expected[4] = {
        {2, 2, 0, 1, true, false}, {2, 1, 0, 0, true, false}, {1, 0, 1, 0, false, true}, {2, 0, 0, 0, false, false}};
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE("node " + std::to_string(n));
        EXPECT_EQ(nodes[n].runs, expected[n].runs);
        EXPECT_EQ(nodes[n].slowerRuns, expected[n].slowerRuns);
        EXPECT_EQ(nodes[n].oneSizeRuns, expected[n].oneSizeRuns);
        EXPECT_EQ(nodes[n].outlier, expected[n].outlier);
        EXPECT_EQ(nodes[n].worstSlower >= 0, expected[n].worstSlower);
        EXPECT_EQ(nodes[n].worstOneSize >= 0, expected[n].worstOneSize);
    }
    EXPECT_EQ(judged.outliers[nodes[2].worstOneSize].entry, 3);

    // Two slower runs of three are more than half; a run of a group too
    // small to judge is no run of its node.
    Judged three = Judge({Entry(intel, 1.31, 256), Entry(intel, 1.31, 256), Entry(intel), Entry(intel), Entry(intel),
                          Entry(Cpu("AuthenticAMD", "00A20F10", 3000), 2.0)});
    FleetReport threeReport = ReportOf(three);
    std::vector<FleetRunVerdict> threeRuns(6);
    JudgeFleetRuns(&threeReport, threeRuns.data());
    const int32_t oneNode[6] = {0, 0, 0, 1, 1, 1};
    FleetNodeVerdict two[2];
    JudgeFleetNodes(&threeReport, threeRuns.data(), oneNode, 2, two);
    EXPECT_EQ(two[0].runs, 3);
    EXPECT_EQ(two[0].outlier, 1);
    EXPECT_EQ(two[1].runs, 2) << "the lone AMD entry is judged at no size";
}

TEST(Fleet, AGroupAgainstTheSameGroupOfAnEarlierRound) {
    auto group = [](double slower, int fromK, int mhz = 3000, int count = 3) {
        std::vector<FleetEntry> entries;
        for (int k = 0; k < count; k++) entries.push_back(Entry(Cpu("GenuineIntel", "00000686", mhz), slower, fromK));
        return entries;
    };
    const struct {
        const char* name;
        std::vector<FleetEntry> now, before;
        int32_t slowerSizes;
        bool compared, slowerGroup;
    } cases[] = {
        {"15% slower at 512K and 1024K", group(1.15, 512), group(1.0, 1), 2, true, true},
        {"15% slower at 1024K only: one size, not judged", group(1.15, 1024), group(1.0, 1), 1, true, false},
        {"9% slower everywhere: within the rule", group(1.09, 1), group(1.0, 1), 0, true, false},
        {"faster than before", group(1.0, 1), group(1.2, 1), 0, true, false},
        {"an earlier group of two is too small", group(1.5, 1), group(1.0, 1, 3000, 2), 0, false, false},
        {"a group of two now is too small", group(1.5, 1, 3000, 2), group(1.0, 1), 0, false, false},
        {"an earlier clock 3% higher is another group", group(1.5, 1), group(1.0, 1, 3090), 0, false, false},
        {"an earlier clock 2% higher is the same group", group(1.5, 512), group(1.0, 1, 3060), 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Judged now = Judge(c.now), before = Judge(c.before);
        FleetReport nowReport = ReportOf(now), beforeReport = ReportOf(before);
        ASSERT_EQ(nowReport.groupCount, 1);
        FleetBaselineFinding finding;
        CompareFleetBaseline(&nowReport, &beforeReport, &finding);
        EXPECT_EQ(finding.baselineGroup >= 0, c.compared);
        EXPECT_EQ(finding.slowerSizes, c.slowerSizes);
        EXPECT_EQ(finding.slowerGroup != 0, c.slowerGroup);
        if (c.slowerSizes > 0) {
            EXPECT_EQ(finding.worstPrecision, 1);
            EXPECT_NEAR(finding.ratio[finding.worstPrecision][finding.worstSizeIndex],
                        c.now[0].minimumMs[1][10] / c.before[0].minimumMs[1][10], 0.01);
        }
    }
}

}  // namespace
