// tests/analysis/probe_edges_test.cpp: plateaus, steps and each level's edge on latency curves made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace {

constexpr int64_t kb = 1024, mb = 1024 * kb;

// A latency at a size, between which the curve runs straight on log scales.
struct Anchor {
    int64_t bytes;
    double ns;
};

// A probe's curve at its own sizes (four to the octave, to `most`) through
// `anchors`, each latency times noise(k) for the k-th size. The bandwidth
// falls as the latency rises.
ProbeCurve Curve(const std::vector<Anchor>& anchors, int64_t most = 64 * mb, double (*noise)(int32_t) = nullptr,
                 int32_t perOctave = 4) {
    ProbeCurve curve{};
    int64_t sizes[probePointMax];
    curve.pointCount = ProbeSizes(most, perOctave, sizes, probePointMax);
    for (int32_t k = 0; k < curve.pointCount; k++) {
        const double x = std::log(static_cast<double>(sizes[k]));
        size_t a = 0;
        while (a + 2 < anchors.size() && sizes[k] > anchors[a + 1].bytes) a++;
        const double x0 = std::log(static_cast<double>(anchors[a].bytes));
        const double x1 = std::log(static_cast<double>(anchors[a + 1].bytes));
        const double t = std::fmin(1.0, std::fmax(0.0, (x - x0) / (x1 - x0)));
        double ns = std::exp(std::log(anchors[a].ns) * (1 - t) + std::log(anchors[a + 1].ns) * t);
        if (noise) ns *= noise(k);
        curve.points[k] = ProbePoint{sizes[k], ns, 100.0 / std::sqrt(ns), 2, 2, 1, 1};
    }
    return curve;
}

// This machine's curve as an independent probe saw it: L1 to 45 KB, L2
// flat to 362 KB and rising to 5.5 ns at 724 KB before its step, L3 to
// 5.8 MB, memory from 10 MB.
const std::vector<Anchor> threeLevels = {
    {4 * kb, 1.25}, {46336, 1.25}, {55104, 4.4},  {370752, 4.4}, {741440, 5.5},  {1 * mb, 8.9},
    {2 * mb, 14},   {2493952, 17}, {5931648, 17}, {7053952, 30}, {9975808, 130}, {64 * mb, 130},
};
const std::vector<PlatformCache> threeCaches = {
    {1, "Data", 48 * kb, 1}, {1, "Instruction", 32 * kb, 1}, {2, "Unified", 1 * mb, 1}, {3, "Unified", 32 * mb, 15}};

ProbeFindings Find(const ProbeCurve& curve, const std::vector<PlatformCache>& caches) {
    ProbeFindings findings;
    FindProbeLevels(&curve, caches.data(), static_cast<int32_t>(caches.size()), &findings);
    return findings;
}

// "L1 46336-55104 1.25 ns, L2 ..., L3 not found, step 262144-311744"
std::string Describe(const ProbeFindings& findings) {
    std::string text;
    for (int32_t k = 0; k < findings.levelCount; k++) {
        const ProbeLevel& level = findings.levels[k];
        text += (k ? ", L" : "L") + std::to_string(level.level);
        if (level.step < 0) {
            text += " not found";
            continue;
        }
        char ns[32];
        snprintf(ns, sizeof ns, "%.3g", level.latencyNs);
        text += " " + std::to_string(level.edgeBytes[0]) + "-" + std::to_string(level.edgeBytes[1]) + " " + ns + " ns";
        if (level.nominalOff) text += " (nominal off)";
    }
    for (int32_t s = 0; s < findings.stepCount; s++)
        if (findings.steps[s].level == levelUnknown)
            text += ", step " + std::to_string(findings.steps[s].edgeBytes[0]) + "-" +
                    std::to_string(findings.steps[s].edgeBytes[1]);
    return text;
}

TEST(ProbeEdges, TwoLevelsAndMemory) {
    const ProbeCurve curve =
        Curve({{4 * kb, 1.2}, {32 * kb, 1.2}, {38976, 4.0}, {1 * mb, 4.0}, {1246976, 90}, {4 * mb, 90}}, 4 * mb);
    const ProbeFindings findings = Find(curve, {{1, "Data", 32 * kb, 1}, {2, "Unified", 1 * mb, 2}});
    EXPECT_EQ(Describe(findings), "L1 32768-38976 1.2 ns, L2 1048576-1246976 4 ns");
    ASSERT_EQ(findings.plateauCount, 3);
    EXPECT_NEAR(findings.levels[1].readGBs, 50.0, 1e-9) << "the median of the plateau's bandwidths";
    EXPECT_EQ(std::string(findings.levels[1].type), "Unified");
    EXPECT_EQ(findings.levels[1].sharedBy, 2);
}

TEST(ProbeEdges, ThreeLevelsWhereAGradualRiseBeforeTheStepDoesNotMoveTheEdge) {
    const ProbeFindings rising = Find(Curve(threeLevels), threeCaches);
    // L2's middle is the geometric mean of 4.4 and 17, 8.65 ns: crossed between 861 KB and 1 MB.
    EXPECT_EQ(Describe(rising),
              "L1 46336-55104 1.25 ns, L2 881728-1048576 4.4 ns, L3 7053952-8388608 17 ns (nominal off)");
    // Without the rise, L2 flat to 724 KB: the same edge and latency.
    std::vector<Anchor> flat = threeLevels;
    flat[4].ns = 4.4;
    EXPECT_EQ(Describe(Find(Curve(flat), threeCaches)), Describe(rising));
    ASSERT_EQ(rising.plateauCount, 4) << "the rise is no level of its own";
    EXPECT_EQ(rising.plateaus[1].last, 30) << "L2's plateau takes in its rise, to 724 KB";
    EXPECT_NEAR(rising.plateaus[3].latencyNs, 130, 1e-9);
}

TEST(ProbeEdges, ATranslationStepIsNoCachesEdge) {
    // Small pages: past 256 KB each load also misses the first translation
    // buffer (+1.8 ns, part of L2's rise), past 32 MB the second one too,
    // and memory's loads wait for a walk of the page tables as well.
    const std::vector<Anchor> smallPages = {{4 * kb, 1.2},  {32 * kb, 1.2}, {38976, 4.4},   {256 * kb, 4.4},
                                            {311744, 6.2},  {1 * mb, 6.2},  {1246976, 17},  {8 * mb, 17},
                                            {9975808, 100}, {32 * mb, 100}, {38 * mb, 240}, {64 * mb, 240}};
    const std::vector<PlatformCache> caches = {
        {1, "Data", 32 * kb, 1}, {2, "Unified", 1 * mb, 1}, {3, "Unified", 8 * mb, 4}};
    EXPECT_EQ(Describe(Find(Curve(smallPages), caches)),
              "L1 32768-38976 1.2 ns, L2 1048576-1246976 4.4 ns, L3 8388608-9975808 17 ns, step 33554432-39903168");
}

double Jitter(int32_t k) { return 1.0 + 0.035 * std::sin(2.3 * k); }
double Spike(int32_t k) { return k == 20 ? 2.0 : 1.0; }

TEST(ProbeEdges, NoiseWithinThePlateausMovesNoEdgeBeyondOneSize) {
    const ProbeFindings clean = Find(Curve(threeLevels), threeCaches);
    for (double (*noise)(int32_t) : {Jitter, Spike}) {
        const ProbeFindings noisy = Find(Curve(threeLevels, 64 * mb, noise), threeCaches);
        ASSERT_EQ(noisy.stepCount, 3) << Describe(noisy);
        for (int32_t k = 0; k < 3; k++) {
            const ProbeLevel &a = clean.levels[k], &b = noisy.levels[k];
            ASSERT_GE(b.step, 0) << Describe(noisy);
            EXPECT_LE(std::fabs(std::log2(static_cast<double>(b.edgeBytes[1]) / a.edgeBytes[1])), 0.26)
                << Describe(noisy);
            EXPECT_NEAR(b.latencyNs, a.latencyNs, 0.04 * a.latencyNs) << Describe(noisy);
        }
    }
}

TEST(ProbeEdges, ASizeSlowedInEachOfItsRepeatsSplitsNoLevel) {
    // Eight to the octave, L3's plateau the sizes 73 to 84 (2.2 to 5.7 MB),
    // and two of them 30% slow: no run between them spans the half octave
    // a plateau needs.
    const auto slowed = [](int32_t k) { return k == 77 || k == 82 ? 1.3 : 1.0; };
    const ProbeFindings clean = Find(Curve(threeLevels, 64 * mb, nullptr, 8), threeCaches);
    const ProbeFindings noisy = Find(Curve(threeLevels, 64 * mb, slowed, 8), threeCaches);
    EXPECT_EQ(Describe(noisy), Describe(clean));
    EXPECT_EQ(noisy.stepCount, 3);
    // Two slow sizes side by side are a rise, not a stray: L3 has no plateau then.
    const auto pair = [](int32_t k) { return k == 77 || k == 78 || k == 81 || k == 82 ? 1.3 : 1.0; };
    EXPECT_EQ(Describe(Find(Curve(threeLevels, 64 * mb, pair, 8), threeCaches)),
              "L1 46336-50560 1.25 ns, L2 not found, L3 not found, step 6468480-7053952");
}

TEST(ProbeEdges, ALevelItCannotFindIsSaidSo) {
    // No step beyond L2: what the system calls L3 does not show.
    const ProbeCurve flat =
        Curve({{4 * kb, 1.25}, {46336, 1.25}, {55104, 4.4}, {1 * mb, 4.4}, {1246976, 20}, {64 * mb, 20}});
    EXPECT_EQ(Describe(Find(flat, threeCaches)), "L1 46336-55104 1.25 ns, L2 1048576-1246976 4.4 ns, L3 not found");
    // The range ended inside L3 (a machine short of memory): no size beyond its step.
    const ProbeCurve shortRange = Curve(threeLevels, 6 * mb);
    EXPECT_EQ(Describe(Find(shortRange, threeCaches)),
              "L1 46336-55104 1.25 ns, L2 881728-1048576 4.4 ns, L3 not found");
    // No caches reported: the steps stand alone.
    const ProbeFindings none = Find(Curve(threeLevels), {});
    EXPECT_EQ(Describe(none), ", step 46336-55104, step 881728-1048576, step 7053952-8388608");
}

TEST(ProbeEdges, MemoryThatIsNoPlateauStandsInTheCurvesLastSizes) {
    // The neighbours changed this processor's share of L3 while the sizes beyond it were measured.
    static const double wobble[] = {1.0, 0.45, 1.1, 0.6, 1.05, 0.9, 1.2};
    const ProbeCurve curve =
        Curve(threeLevels, 64 * mb, [](int32_t k) { return k >= 51 ? wobble[(k - 51) % 7] : 1.0; });
    const ProbeFindings findings = Find(curve, threeCaches);
    ASSERT_EQ(findings.levels[2].step, 2) << Describe(findings);
    EXPECT_EQ(findings.levels[2].edgeBytes[0], 7053952) << "the first crossing after L3's plateau";
}

// Steps made by hand, their edges at `edges`, against `caches`.
std::string Mapped(const std::vector<std::pair<int64_t, int64_t>>& edges, const std::vector<PlatformCache>& caches) {
    ProbeFindings findings{};
    findings.plateauCount = static_cast<int32_t>(edges.size()) + 1;
    for (size_t s = 0; s < edges.size(); s++) {
        findings.plateaus[s] = LatencyPlateau{0, 0, 1.0 + s, 10.0};
        findings.steps[s] = ProbeStep{static_cast<int32_t>(s), {edges[s].first, edges[s].second}, levelUnknown};
    }
    findings.stepCount = static_cast<int32_t>(edges.size());
    MapStepsToLevels(caches.data(), static_cast<int32_t>(caches.size()), &findings);
    std::string text;
    for (int32_t s = 0; s < findings.stepCount; s++) {
        char name[16];
        LevelName(name, findings.steps[s].level);
        text += (s ? " " : "") + std::string(name[0] ? name : "-");
    }
    for (int32_t k = 0; k < findings.levelCount; k++)
        if (findings.levels[k].nominalOff) text += " L" + std::to_string(findings.levels[k].level) + "-off";
    return text;
}

TEST(ProbeEdges, StepsTakeLevelsInOrderElseTheNearestWithinAFactorOfTwo) {
    const PlatformCache l1{1, "Data", 32 * kb, 1}, l2{2, "Unified", 1 * mb, 1}, l3shared{3, "Unified", 16 * mb, 8},
        l3{3, "Unified", 16 * mb, 1};
    const struct {
        std::vector<std::pair<int64_t, int64_t>> edges;
        std::vector<PlatformCache> caches;
        const char* mapped;
    } cases[] = {
        // As many steps as levels: in order, however far off (a virtual machine's 56-byte caches).
        {{{32 * kb, 38 * kb}, {1 * mb, 1200 * kb}}, {l1, l2}, "L1 L2"},
        {{{32 * kb, 38 * kb}, {1 * mb, 1200 * kb}}, {{1, "Data", 56, 1}, {2, "Unified", 56, 1}}, "L1 L2 L1-off L2-off"},
        {{{6 * mb, 7 * mb}}, {l3shared}, "L3 L3-off"},
        // Fewer levels: the nearest within a factor of two, or none.
        {{{32 * kb, 38 * kb}, {256 * kb, 300 * kb}, {1 * mb, 1200 * kb}}, {l1, l2}, "L1 - L2"},
        {{{20 * kb, 24 * kb}, {1800 * kb, 2100 * kb}}, {l1}, "L1 -"},
        {{{12 * kb, 15 * kb}, {600 * kb, 700 * kb}}, {l1}, "- -"},
        // A shared level's share lies at or below its size; a private one may lie above.
        {{{32 * kb, 38 * kb}, {1 * mb, 1200 * kb}, {9 * mb, 10 * mb}, {20 * mb, 24 * mb}},
         {l1, l2, l3shared},
         "L1 L2 L3 -"},
        {{{32 * kb, 38 * kb}, {1 * mb, 1200 * kb}, {9 * mb, 10 * mb}, {20 * mb, 24 * mb}}, {l1, l2, l3}, "L1 L2 - L3"},
        // Two steps near one level: the nearer takes it.
        {{{40 * kb, 44 * kb}, {30 * kb, 33 * kb}, {1 * mb, 1200 * kb}}, {l1, l2}, "- L1 L2"},
        // More levels than steps: a level with no step is not found.
        {{{1 * mb, 1200 * kb}}, {l1, l2, l3}, "L2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Mapped(c.edges, c.caches), c.mapped) << c.mapped;
}

}  // namespace
