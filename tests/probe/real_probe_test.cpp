// A real probe of this machine: only the shape of its curve and findings is checked, never a figure of the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "platform/platform.h"
#include "probe/probe.h"

namespace {

TEST(RealProbe, ACurveThatRisesAndLevelsFoundOrSaidMissing) {
    const int32_t cpu = PlatformCurrentProcessor();
    ASSERT_GE(cpu, 0);
    ProbeSettings settings;
    DefaultProbeSettings(cpu, &settings);
    static ProbeCurve curve;
    ASSERT_TRUE(RunProbe(&settings, &curve)) << curve.failure;
    EXPECT_EQ(curve.cpu, cpu);
    EXPECT_EQ(PlatformCurrentProcessor(), cpu) << "pinned there";
    EXPECT_STREQ(curve.failure, "");
    // The pages it says it got: small ones, or huge ones where the system offers them.
    const int64_t huge = PlatformHugePageSize(nullptr);
    EXPECT_TRUE(curve.pageBytes == PlatformPageBytes() || (huge > 0 && curve.pageBytes == huge)) << curve.pageBytes;
    if (strcmp(curve.hugePageMode, "never") == 0) {
        EXPECT_EQ(curve.pageBytes, PlatformPageBytes());
    }

    // Sizes rising from 4 KB to the largest, unless the budget ended the curve first.
    ASSERT_GE(curve.pointCount, 2);
    EXPECT_EQ(curve.points[0].bytes, probeLeastBytes);
    if (!curve.budgetSpent) {
        EXPECT_GE(curve.points[curve.pointCount - 1].bytes, settings.mostBytes);
    }
    for (int32_t k = 0; k < curve.pointCount; k++) {
        const ProbePoint& point = curve.points[k];
        if (k > 0) {
            EXPECT_GT(point.bytes, curve.points[k - 1].bytes);
        }
        EXPECT_TRUE(std::isfinite(point.latencyNs) && point.latencyNs > 0.0) << point.bytes;
        EXPECT_TRUE(std::isfinite(point.readGBs) && point.readGBs > 0.0) << point.bytes;
        EXPECT_GE(point.latencyRepeats, 1);
        EXPECT_GE(point.readRepeats, 1);
    }
    // Non-decreasing within noise over the caches of this processor alone:
    // no octave's fastest latency below half of an octave's before it (a
    // disturbance only slows a point, so an octave's fastest is its least
    // disturbed). Beyond them the latency is what the processors sharing a
    // cache leave it, which changes from moment to moment.
    PlatformCache caches[platformCacheMax];
    const int32_t cacheCount = PlatformReadCaches(nullptr, cpu, caches, platformCacheMax);
    int64_t privateBytes = 0;
    for (int32_t k = 0; k < cacheCount; k++)
        if (caches[k].sharedBy == 1 && strcmp(caches[k].type, "Instruction") != 0)
            privateBytes = std::max(privateBytes, caches[k].bytes);
    double previous = 0.0;
    for (int64_t low = probeLeastBytes; 2 * low <= privateBytes; low *= 2) {
        double fastest = 0.0;
        for (int32_t k = 0; k < curve.pointCount; k++)
            if (curve.points[k].bytes >= low && curve.points[k].bytes < 2 * low &&
                (fastest == 0.0 || curve.points[k].latencyNs < fastest))
                fastest = curve.points[k].latencyNs;
        if (fastest == 0.0) continue;
        EXPECT_GE(fastest, 0.5 * previous) << "the octave from " << low;
        previous = std::max(previous, fastest);
    }
    if (!curve.budgetSpent) {
        EXPECT_GT(curve.points[curve.pointCount - 1].latencyNs, 2.0 * curve.points[0].latencyNs)
            << "memory is slower than the first level";
    }

    // Every data level found, with an edge between two adjacent sizes, or said missing.
    static ProbeFindings findings;
    FindProbeLevels(&curve, caches, cacheCount, &findings);
    PlatformCache levels[platformCacheMax];
    EXPECT_EQ(findings.levelCount, DataLevels(caches, cacheCount, levels));
    for (int32_t k = 0; k < findings.levelCount; k++) {
        const ProbeLevel& level = findings.levels[k];
        if (level.step < 0) {
            EXPECT_EQ(level.edgeBytes[0], 0) << "L" << level.level;
            EXPECT_EQ(level.latencyNs, 0.0) << "L" << level.level;
            continue;
        }
        ASSERT_LT(level.step, findings.stepCount);
        EXPECT_EQ(findings.steps[level.step].level, level.level);
        int32_t at = 0;
        while (at < curve.pointCount && curve.points[at].bytes != level.edgeBytes[0]) at++;
        ASSERT_LT(at + 1, curve.pointCount) << "L" << level.level;
        EXPECT_EQ(curve.points[at + 1].bytes, level.edgeBytes[1]) << "L" << level.level;
        EXPECT_GT(level.latencyNs, 0.0);
        if (k > 0 && findings.levels[k - 1].step >= 0) {
            EXPECT_GT(level.edgeBytes[0], findings.levels[k - 1].edgeBytes[0]);
            EXPECT_GT(level.latencyNs, findings.levels[k - 1].latencyNs);
        }
    }
}

}  // namespace
