// tests/fft/drivers_exact_test.cpp: the drivers bit for bit against the unblocked algorithm built from the kernels.
#include <cstring>
#include <vector>

#include "tests/fft/fft_fixture.h"

namespace {

// The transform as first written down: scale by 1/n while moving every element
// to its full m-bit reversed index (out of place), then m stages of radix-2
// butterflies over the whole array with factors from the full twiddle table,
// the kernels chosen as the drivers choose them.
template <typename Engine>
void ReferenceTransform(int32_t m, typename Engine::Complex* out)
{
    const int32_t n = 1 << m;
    const typename Engine::Element s = Engine::Scale(n);
    const typename Engine::Complex* const in = Engine::Data();
    for (int32_t t = 0; t < n; t++) {
        int32_t r = 0;
        for (int32_t bit = 0; bit < m; bit++)
            if (t & (1 << bit)) r |= 1 << (m - 1 - bit);
        out[r] = {s * in[t].re, s * in[t].im};
    }
    const typename Engine::Complex* const w = Engine::Twiddles();
    auto& set = Engine::Set();
    for (int32_t half = 1; half < n; half *= 2) {
        const int32_t span = 2 * half;
        const int32_t d = n / span;
        const int32_t step = half <= 2 ? 2 : 4;
        for (int32_t j = 0; j < half; j += step) {
            set.w1 = w[j * d];
            if (half >= 2) set.w2 = w[(j + 1) * d];
            if (half >= 4) {
                set.w3 = w[(j + 2) * d];
                set.w4 = w[(j + 3) * d];
            }
            Engine::Choose(half)(n, j, span, out);
        }
    }
}

struct ExactCase {
    bool dp;
    bool burst;
    int32_t m;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << (c.dp ? "DP " : "SP ") << (c.burst ? "burst " : "plain ") << (1 << c.m) / 1024 << "K";
}

class DriverExact : public FftTest, public ::testing::WithParamInterface<ExactCase> {};

// Burst sizes from 16K gather 2 and 8 blocks (ri = i reversed over 1 and 3
// bits); at 1K and 8K the blocked driver is one block and must equal the plain
// driver, as both equal the reference.
template <typename Engine>
void ExpectBitIdentical(bool burst, int32_t m)
{
    const int32_t n = 1 << m;
    const size_t bytes = sizeof(typename Engine::Complex) * n;
    MakeTables<Engine>(m);
    MakeNoise<Engine>(n, 777u + m);
    auto expected = MakeAlignedArray<typename Engine::Complex>(n);
    ReferenceTransform<Engine>(m, expected.get());

    auto input = MakeAlignedArray<typename Engine::Complex>(n);
    std::memcpy(input.get(), Engine::Data(), bytes);
    if (burst) {
        std::memset(Engine::Work(), 0xff, bytes);
        Engine::Burst(m, n);
        EXPECT_EQ(std::memcmp(Engine::Data(), input.get(), bytes), 0) << "data changed";
        EXPECT_EQ(std::memcmp(Engine::Work(), expected.get(), bytes), 0);
    } else {
        Engine::Plain(m, n);
        EXPECT_EQ(std::memcmp(Engine::Data(), expected.get(), bytes), 0);
    }
}

TEST_P(DriverExact, MatchesUnblockedReference)
{
    const ExactCase c = GetParam();
    if (c.dp)
        ExpectBitIdentical<EngineDP>(c.burst, c.m);
    else
        ExpectBitIdentical<EngineSP>(c.burst, c.m);
}

std::vector<ExactCase> ExactCases()
{
    std::vector<ExactCase> cases;
    for (bool dp : {false, true}) {
        for (int32_t m : {10, 13}) cases.push_back({dp, false, m});
        for (int32_t m : {10, 13, 14, 17}) cases.push_back({dp, true, m});
    }
    return cases;
}

std::string ExactCaseName(const ::testing::TestParamInfo<ExactCase>& info)
{
    const ExactCase& c = info.param;
    return std::string(c.dp ? "DP_" : "SP_") + (c.burst ? "Burst_" : "Plain_") +
           std::to_string((1 << c.m) / 1024) + "K";
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverExact, ::testing::ValuesIn(ExactCases()), ExactCaseName);

}  // namespace
