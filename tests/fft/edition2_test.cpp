// tests/fft/edition2_test.cpp: the version 2 edition's extended-precision kernels against the version 3 arithmetic.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/fft/simd_fixture.h"

namespace {

using Edition2 = SimdTest;

// x = (1, 0), y = (2^-24, -2^-30), w = (1, 2^-30): tr = 2^-24 + 2^-60 exactly.
// In double x.re + tr rounds to 1 + 2^-24, a tie that float rounds to even,
// 1; held with a 64-bit significand it rounds once, up, to 1 + 2^-23.
TEST_F(Edition2, SingleKernelsRoundOnceFromExtended)
{
    for (const bool extended : {false, true}) {
        ComplexSP a[2] = {{1, 0}, {0x1p-24f, -0x1p-30f}};
        twiddleSetSP.w1 = {1, 0x1p-30f};
        (extended ? ExtendedButterfly1SP : Butterfly1SP)(2, 0, 2, a);
        EXPECT_EQ(a[0].re, extended ? 0x1.000002p0f : 1.0f) << "extended " << extended;
        EXPECT_EQ(a[0].im, -0x1.fffffep-31f);
        EXPECT_EQ(a[1].re, 0x1.fffffep-1f);
        EXPECT_EQ(a[1].im, 0x1.fffffep-31f);
    }
}

// y.re = w.re = 1 + 2^-30: the product 1 + 2^-29 + 2^-60 keeps its last term
// with a 64-bit significand and loses it in double, so x.re - tr with
// x.re = 1 + 2^-29 is -2^-60 in the extended kernels and 0 in the others.
TEST_F(Edition2, DoubleKernelsHoldProductsWithA64BitSignificand)
{
    for (const bool extended : {false, true}) {
        auto a = MakeAlignedArray<ComplexDP>(8);
        const ComplexDP x = {0x1.00000008p0, 0}, y = {0x1.00000004p0, 0};
        for (int32_t i = 0; i < 4; i++) {
            a[i] = x;
            a[i + 4] = y;
        }
        twiddleSetDP = {{0x1.00000004p0, 0}, {0x1.00000004p0, 0}, {0x1.00000004p0, 0}, {0x1.00000004p0, 0}};
        (extended ? ExtendedButterfly4DP : Butterfly4DP)(8, 0, 8, a.get());
        for (int32_t i = 4; i < 8; i++)
            EXPECT_EQ(a[i].re, extended ? -0x1p-60 : 0.0) << "extended " << extended;
    }
}

// On the tone the double precision results of the two editions differ, but
// every value by less than 2^-52, the last bit of the peak of magnitude 1 (the
// figures seen were 0.16 to 0.2 of it).
TEST_F(Edition2, DoubleRunsWithinTheLastBitOfVersion3)
{
    const SizeCase cases[] = {{true, 10}, {true, 13}, {true, 14}, {true, 17}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        const int32_t n = 1 << c.m;
        const bool burst = c.m > blockExponentCap;
        std::vector<ComplexDP> out[2];
        for (int32_t extended = 0; extended < 2; extended++) {
            MakeTables<EngineDP>(c.m);
            EngineDP::MakeTone(n);
            fftExtendedPrecision = extended;
            burst ? FftBurstDP(c.m, n) : FftPlainDP(c.m, n);
            const ComplexDP* const o = burst ? WorkDP() : DataDP();
            out[extended].assign(o, o + n);
        }
        const double lastBit = std::numeric_limits<double>::epsilon();
        double largest = 0.0;
        int32_t differing = 0;
        for (int32_t k = 0; k < n; k++) {
            for (const double delta : {out[1][k].re - out[0][k].re, out[1][k].im - out[0][k].im}) {
                largest = std::max(largest, std::fabs(delta));
                differing += delta != 0.0;
            }
        }
        EXPECT_LT(largest, lastBit);
        EXPECT_GT(differing, 0);
    }
}

}  // namespace
