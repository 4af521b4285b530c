// tests/fft/tables_test.cpp: workspace carving, bit-reversal table, twiddle tables and test signal.
#include <cstring>
#include <vector>

#include "tests/fft/fft_fixture.h"

namespace {

using TablesTest = FftTest;

TEST_F(TablesTest, CarvingPutsRegionsAtFixedOffsets)
{
    // Offsets are plain multiples of the point count, so for 65536 points the data region starts 1
    // MiB after the base; the second size shows that they scale. Only pointers are compared and no
    // region is read.
    for (int32_t points : {65536, 1 << 20}) {
        CarveWorkspace(fftWorkspace.base, points);
        unsigned char* const b = fftWorkspace.base;
        const size_t p = static_cast<size_t>(points);
        EXPECT_EQ(fftWorkspace.points, points);
        EXPECT_EQ(fftWorkspace.work, b);
        EXPECT_EQ(fftWorkspace.data, b + 16 * p);
        EXPECT_EQ(fftWorkspace.twiddles, b + 32 * p);
        EXPECT_EQ(fftWorkspace.shortTwiddles, b + 40 * p);
        EXPECT_EQ(reinterpret_cast<unsigned char*>(fftWorkspace.bitReverse), b + 48 * p);
    }
}

TEST_F(TablesTest, PiFIsPiDRoundedToSingle)
{
    // Comparing the bits pins the exact float, about 3.14159274. It lies 8.7e-8 above pi, which
    // gives the single precision checks below their signs.
    uint32_t bits;
    std::memcpy(&bits, &PI_F, sizeof bits);
    EXPECT_EQ(bits, 0x40490FDBu);
}

// Entries beyond the table's length must keep what was there.
constexpr int32_t untouched = -7;

class BitReverse : public FftTest, public ::testing::WithParamInterface<int32_t> {};

// rev(0) = 0, rev(2i) = rev(i)/2 and rev(2i+1) = rev(i)/2 + count/2 determine
// the b-bit reversal completely.
TEST_P(BitReverse, IsTheReversalOfMinMThirteenBits)
{
    const int32_t m = GetParam();
    // The table stops growing at 13 bits: m = 10 gives 1024 entries, while 13, 14 and 20 all give
    // 8192.
    const int32_t count = 1 << (m < 13 ? m : 13);
    int32_t* const table = fftWorkspace.bitReverse;
    // 16384 is twice the largest count, so the entry just past the table is prefilled at every
    // size.
    std::fill(table, table + 16384, untouched);
    MakeBitReverseTable(m);
    EXPECT_EQ(table[0], 0);
    // Ascending order lets each step rest on an entry already checked: with count 1024, table[1] =
    // 0/2 + 512 = 512, then table[3] = 512/2 + 512 = 768.
    for (int32_t i = 0; i < count / 2; i++) {
        ASSERT_EQ(table[2 * i], table[i] / 2) << "i = " << i;
        ASSERT_EQ(table[2 * i + 1], table[i] / 2 + count / 2) << "i = " << i;
    }
    // Reversing twice gives the index back. The assertions above have already kept every entry
    // within 0..count-1, so it can serve as an index here.
    for (int32_t i = 0; i < count; i++) ASSERT_EQ(table[table[i]], i) << "i = " << i;
    EXPECT_EQ(table[count], untouched);
    EXPECT_EQ(table[16383], untouched);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitReverse, ::testing::Values(10, 13, 14, 20),
                         [](const auto& info) { return "m" + std::to_string(info.param); });

// The factor -I of index n/4 shows the pi each precision is built from:
// cos(-PI_F/2) = -4.37e-8, cos(-PI_D/2) = 6.12e-17.
template <typename Engine>
void ExpectTwiddleTables(int32_t n, double quarterRe, double tolerance)
{
    using Complex = typename Engine::Complex;
    // The short table serves at most 8192 points, so its entry k is full entry k * (n / e): stride
    // 1 for 1024, 2 for 16384, 128 for 1 << 20.
    const int32_t e = n < 8192 ? n : 8192;
    Complex* const full = Engine::Twiddles();
    Complex* const shortTable = Engine::ShortTwiddles();
    const size_t regionBytes = 8 * static_cast<size_t>(fixturePoints);
    std::memset(full, 0x5a, regionBytes);
    std::memset(shortTable, 0x5a, regionBytes);
    Complex sentinel;
    std::memset(&sentinel, 0x5a, sizeof sentinel);

    Engine::MakeTwiddles(n);
    EXPECT_EQ(full[0].re, 1.0);
    EXPECT_EQ(full[0].im, 0.0);
    EXPECT_NEAR(full[n / 4].re, quarterRe, tolerance);
    EXPECT_EQ(full[n / 4].im, -1.0);
    for (int32_t k = 0; k < e / 2; k++)
        ASSERT_EQ(std::memcmp(&shortTable[k], &full[k * (n / e)], sizeof(Complex)), 0) << "k = " << k;
    EXPECT_EQ(std::memcmp(&shortTable[e / 2], &sentinel, sizeof sentinel), 0);
    // In double precision n/2 factors of 16 bytes fill 8n bytes. When n equals fixturePoints that
    // is the whole region, and entry n/2 would lie beyond it.
    if (static_cast<size_t>(n / 2 + 1) * sizeof(Complex) <= regionBytes) {
        EXPECT_EQ(std::memcmp(&full[n / 2], &sentinel, sizeof sentinel), 0);
    }
}

class Twiddles : public FftTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(Twiddles, SingleTablesShareFactorsAndUsePiF)
{
    ExpectTwiddleTables<EngineSP>(GetParam(), -4.371139e-8, 1e-14);
}

TEST_P(Twiddles, DoubleTablesShareFactorsAndUsePiD)
{
    ExpectTwiddleTables<EngineDP>(GetParam(), 6.123233995736766e-17, 1e-30);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Twiddles, ::testing::Values(1024, 16384, 1 << 20),
                         [](const auto& info) { return std::to_string(info.param / 1024) + "K"; });

// The tone has period 16, but 16 steps of PI_F/8 overshoot 2 pi by 1.75e-7
// and 16 of PI_D/8 fall short by 2.45e-16.
TEST_F(TablesTest, ToneStartsAtOneAndMissesExactPeriod)
{
    EngineSP::MakeTone(1024);
    EXPECT_EQ(DataSP()[0].re, 1.0f);
    EXPECT_EQ(DataSP()[0].im, 0.0f);
    // The cosine misses 1 by only about 1.5e-14, which rounds away in single precision; the
    // overshoot shows in the sine alone.
    EXPECT_EQ(DataSP()[16].re, 1.0f);
    EXPECT_NEAR(DataSP()[16].im, 1.7484555e-7, 1e-13);
    EXPECT_NEAR(DataSP()[4].im, 1.0f, 1e-7);

    EngineDP::MakeTone(1 << 20);
    EXPECT_EQ(DataDP()[0].re, 1.0);
    EXPECT_EQ(DataDP()[0].im, 0.0);
    EXPECT_EQ(DataDP()[16].re, 1.0);
    EXPECT_NEAR(DataDP()[16].im, -2.4492935982947064e-16, 1e-30);
    // This index is 8 modulo 16, half a period on, so the cosine is near -1 at the far end of the
    // signal too.
    EXPECT_NEAR(DataDP()[(1 << 20) - 8].re, -1.0, 1e-15);
}

}  // namespace
