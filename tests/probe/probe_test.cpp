// Tests of the probe's parts: its working sets, the cycle it chases, its two loops and its rule of repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "probe/probe.h"

namespace {

constexpr int64_t mb = int64_t{1} << 20;

TEST(ProbeSizes, TheLargestSetIsTwiceTheLargestCacheWithinAFloorAndAQuarterOfMemory) {
    const struct {
        int64_t largest;
        uint64_t available;
        int64_t most;
    } cases[] = {
        {32 * mb, uint64_t{16} << 30, 64 * mb},
        {96 * mb, uint64_t{16} << 30, 192 * mb},
        {1 * mb, uint64_t{16} << 30, probeMostBytesFloor},
        {0, uint64_t{16} << 30, probeMostBytesFloor},   // a machine that reports no cache
        {56, uint64_t{16} << 30, probeMostBytesFloor},  // nor a sensible one
        {32 * mb, 100 * mb, 25 * mb},
        {32 * mb, 12 << 10, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ProbeMostBytes(c.largest, c.available), c.most) << c.largest;
}

TEST(ProbeSizes, FromFourKilobytesInWholeLinesEvenlyToTheOctaveUpToTheFirstThatReachesTheLargest) {
    int64_t sizes[probePointMax];
    for (int32_t perOctave : {4, 8}) {
        const int64_t most = 64 * mb + 1;
        const int32_t count = ProbeSizes(most, perOctave, sizes, probePointMax);
        ASSERT_GE(count, 2);
        EXPECT_EQ(sizes[0], probeLeastBytes);
        EXPECT_GE(sizes[count - 1], most);
        EXPECT_LT(sizes[count - 2], most);
        for (int32_t k = 0; k < count; k++) {
            EXPECT_EQ(sizes[k] % probeLineBytes, 0) << sizes[k];
            if (k == 0) continue;
            EXPECT_GT(sizes[k], sizes[k - 1]);
            EXPECT_NEAR(std::log2(static_cast<double>(sizes[k]) / sizes[k - 1]), 1.0 / perOctave, 0.01) << sizes[k];
        }
        // Every power of two is one of them.
        for (int64_t power = probeLeastBytes; power <= 64 * mb; power *= 2)
            EXPECT_NE(std::find(sizes, sizes + count, power), sizes + count) << power;
    }
    EXPECT_EQ(ProbeSizes(64 * mb, 8, sizes, 10), 10) << "no more than the room given";
    EXPECT_EQ(ProbeSizes(64 * mb, 0, sizes, 10), 0);
}

// The lines of a cycle in the order a chase visits them, from line 0.
std::vector<int64_t> Visits(const char* buffer, int64_t lines) {
    std::vector<int64_t> order;
    const char* at = buffer;
    for (int64_t k = 0; k < lines + 1; k++) {
        order.push_back((at - buffer) / probeLineBytes);
        at = *reinterpret_cast<char* const*>(at);
    }
    return order;
}

TEST(ProbeCycle, OneCycleThroughEveryLineInAnOrderOfItsOwnForEachSeed) {
    std::vector<char> room(4096 * probeLineBytes + probeLineBytes);
    char* buffer = room.data() + (probeLineBytes - reinterpret_cast<uintptr_t>(room.data()) % probeLineBytes);
    std::vector<uint32_t> order(4096);
    for (int64_t lines : {1, 2, 3, 64, 4096}) {
        LinkCycle(buffer, lines, order.data(), static_cast<uint64_t>(lines));
        std::vector<int64_t> visits = Visits(buffer, lines);
        EXPECT_EQ(visits.front(), visits.back()) << lines << " lines: back at the start after all of them";
        std::vector<bool> seen(lines, false);
        for (int64_t k = 0; k < lines; k++) {
            ASSERT_GE(visits[k], 0);
            ASSERT_LT(visits[k], lines);
            EXPECT_FALSE(seen[visits[k]]) << lines << " lines: line " << visits[k] << " twice";
            seen[visits[k]] = true;
        }
    }
    LinkCycle(buffer, 4096, order.data(), 1);
    std::vector<int64_t> first = Visits(buffer, 4096);
    LinkCycle(buffer, 4096, order.data(), 1);
    EXPECT_EQ(Visits(buffer, 4096), first) << "the same seed, the same cycle";
    LinkCycle(buffer, 4096, order.data(), 2);
    EXPECT_NE(Visits(buffer, 4096), first);
    // Neighbours in memory are seldom neighbours in the cycle.
    int64_t adjacent = 0;
    for (size_t k = 0; k + 1 < first.size(); k++) adjacent += std::llabs(first[k + 1] - first[k]) == 1;
    EXPECT_LT(adjacent, 20);
}

TEST(ProbeLoops, TheChaseEndsWhereTheCycleLeadsAndTheSweepReadsEveryWordOfEveryLap) {
    std::vector<char> room(64 * probeLineBytes + probeLineBytes);
    char* buffer = room.data() + (probeLineBytes - reinterpret_cast<uintptr_t>(room.data()) % probeLineBytes);
    uint32_t order[64];
    LinkCycle(buffer, 64, order, 7);
    std::vector<int64_t> visits = Visits(buffer, 64);
    for (int64_t loads : {0, 1, 15, 16, 17, 64, 1000}) {
        void* end = ChaseLoads(buffer, loads);
        EXPECT_EQ((static_cast<char*>(end) - buffer) / probeLineBytes, visits[loads % 64]) << loads << " loads";
    }

    uint64_t* words = reinterpret_cast<uint64_t*>(buffer);
    for (int k = 0; k < 64 * 8; k++) words[k] = static_cast<uint64_t>(k) * 0x100000001u;
    for (int64_t bytes : {64, 128, 192, 1024, 4096}) {
        uint64_t sum = 0;
        for (int64_t k = 0; k < bytes / 8; k++) sum += words[k];
        EXPECT_EQ(SweepRead(buffer, bytes, 3), 3 * sum) << bytes << " bytes";
    }
}

TEST(ProbeRepeats, TheFastestOnceTwoAgreeOrTheCapIsSpent) {
    const struct {
        std::vector<double> repeats;
        double capNs;
        int32_t doneAfter;  // 0: not done after all of them
        double fastest;
    } cases[] = {
        {{100, 101.9}, 1e9, 2, 100},     // within 2%
        {{100, 103, 101}, 1e9, 3, 100},  // 3% apart: a third that agrees with the first
        {{130, 100, 102}, 1e9, 3, 100},  // the two fastest, whichever came first
        {{100, 150, 140, 160}, 1e9, 0, 100},
        {{100, 150, 140, 160}, 380, 3, 100},  // the cap: 390 ns spent after three
        {{500}, 400, 1, 500},                 // one repeat beyond the cap is all there is
        {{100, 100}, 1e9, 2, 100},
    };
    for (const auto& c : cases) {
        ProbeRepeats repeats{};
        int32_t doneAfter = 0;
        for (double ns : c.repeats) {
            AddRepeat(&repeats, ns);
            if (!doneAfter && RepeatsDone(&repeats, c.capNs)) doneAfter = repeats.count;
        }
        EXPECT_EQ(doneAfter, c.doneAfter) << c.repeats.size() << " repeats from " << c.repeats[0];
        EXPECT_EQ(repeats.fastest, c.fastest);
    }
    ProbeRepeats none{};
    EXPECT_FALSE(RepeatsDone(&none, 0.0)) << "a point is measured at least once";
}

TEST(ProbeRepeats, AgainTheFastestSoFarIsOneRepeatWithACapOfItsOwn) {
    ProbeRepeats repeats{};
    for (double ns : {300.0, 303.0}) AddRepeat(&repeats, ns);  // slowed twice alike: they agreed
    ASSERT_TRUE(RepeatsDone(&repeats, 1000.0));
    RepeatAgain(&repeats);
    EXPECT_FALSE(RepeatsDone(&repeats, 1000.0));
    AddRepeat(&repeats, 100.0);  // quiet now: one faster repeat is not yet a figure
    EXPECT_FALSE(RepeatsDone(&repeats, 1000.0));
    AddRepeat(&repeats, 101.0);
    EXPECT_TRUE(RepeatsDone(&repeats, 1000.0));
    EXPECT_EQ(repeats.fastest, 100.0);

    RepeatAgain(&repeats);
    AddRepeat(&repeats, 101.5);  // as fast as before: it agrees with the kept one
    EXPECT_TRUE(RepeatsDone(&repeats, 1000.0));
    EXPECT_EQ(repeats.fastest, 100.0);

    RepeatAgain(&repeats);
    AddRepeat(&repeats, 400.0);  // the cap starts over and ends a disturbed again
    AddRepeat(&repeats, 700.0);
    EXPECT_TRUE(RepeatsDone(&repeats, 1000.0));
    EXPECT_EQ(repeats.fastest, 100.0) << "a slower repeat never replaces the fastest";

    ProbeRepeats never{};
    RepeatAgain(&never);
    EXPECT_EQ(never.count, 0) << "a point never measured has no fastest to keep";
}

TEST(ProbeDoubtful, PointsSlowerThanALargerSetOfTheNextOctave) {
    const struct {
        std::vector<double> latency;
        int32_t considered, perOctave;
        std::vector<int32_t> doubtful;
    } cases[] = {
        {{1, 1, 1, 4, 4, 4, 15, 15}, 8, 2, {}},           // steps up are levels
        {{1, 1.05, 1, 1, 4, 3.9, 4}, 7, 2, {}},           // a few percent inside a level
        {{1, 1.2, 1, 1, 4, 4, 4}, 7, 2, {1}},             // a burst above both sides
        {{4, 9, 13, 6.8, 14, 7.7, 10}, 7, 4, {1, 2, 4}},  // a disturbance over several sizes
        {{4, 4.6, 4.5, 4.5, 4.0}, 5, 2, {2, 3}},          // 4.6 lies beyond the octave before 4.0
        {{1, 0, 1, 2, 0.0, 1.5}, 6, 2, {3}},              // unmeasured points are neither
        {{8, 1}, 2, 8, {0}},                              // the first too; the last has nothing after it
        {{4, 9, 13, 6.8, 14, 7.7, 10}, 2, 4, {1}},        // only the first `considered` are judged
        {{4, 9, 13, 6.8, 14, 7.7, 10}, 0, 4, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> doubtful(c.latency.size());
        const int32_t count = DoubtfulPoints(c.latency.data(), static_cast<int32_t>(c.latency.size()), c.considered,
                                             c.perOctave, doubtful.data());
        doubtful.resize(static_cast<size_t>(count));
        EXPECT_EQ(doubtful, c.doubtful) << c.latency.size() << " points from " << c.latency[0] << ", " << c.considered
                                        << " considered";
    }
}

}  // namespace
