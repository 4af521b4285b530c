// tests/fft/simd_drivers_test.cpp: the drivers on the SIMD kernels against the scalar runs, plain and blocked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/fft/simd_fixture.h"

namespace {

// One transform of a noisy input under choice: the plain driver for m <= 13
// unless burst, the blocked one otherwise; returns the output, data left as it
// was found for the next run.
template <typename Engine>
std::vector<typename Engine::Complex> Transform(int32_t m, bool burst, SimdChoice choice)
{
    const int32_t n = 1 << m;
    MakeTables<Engine>(m);
    MakeNoise<Engine>(n, 4242u + m);
    simdChoice = choice;
    const typename Engine::Complex* out = Engine::Data();
    if (burst) {
        Engine::Burst(m, n);
        out = Engine::Work();
    } else {
        Engine::Plain(m, n);
    }
    simdChoice = Choice(0, 0, 0);
    return std::vector<typename Engine::Complex>(out, out + n);
}

template <typename Complex>
bool BitIdentical(const std::vector<Complex>& a, const std::vector<Complex>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(Complex) * a.size()) == 0;
}

struct DriverCase {
    bool burst;
    int32_t m;
};

// Plain at 1K and 8K; blocked as one block (8K) and with 2 and 8 blocks.
const DriverCase driverCases[] = {{false, 10}, {false, 13}, {true, 13}, {true, 14}, {true, 16}};

void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << (c.burst ? "burst " : "plain ") << (1 << c.m) / 1024 << "K";
}

using SimdDrivers = SimdTest;

// The SSE2 permutation and kernels compute the scalar path's double precision
// operations in its order.
TEST_F(SimdDrivers, Sse2RunsEqualScalarRunsBitForBit)
{
    for (const DriverCase& c : driverCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_TRUE(BitIdentical(Transform<EngineDP>(c.m, c.burst, Choice(0, 1, 0)),
                                 Transform<EngineDP>(c.m, c.burst, Choice(0, 0, 0))));
    }
}

// With both flags the first stage runs the 3DNow! kernel and the others the
// SSE kernels, which compute what the 3DNow! kernels do.
TEST_F(SimdDrivers, SseRunsEqual3DNowRunsBitForBit)
{
    for (const DriverCase& c : driverCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_TRUE(BitIdentical(Transform<EngineSP>(c.m, c.burst, Choice(1, 0, 1)),
                                 Transform<EngineSP>(c.m, c.burst, Choice(0, 0, 1))));
    }
}

// For one block the blocked driver is the plain driver, whichever kernels run.
TEST_F(SimdDrivers, OneBlockEqualsThePlainDriverUnderEveryChoice)
{
    for (const SimdChoice choice : {Choice(1, 0, 0), Choice(0, 0, 1), Choice(1, 0, 1)})
        EXPECT_TRUE(
            BitIdentical(Transform<EngineSP>(13, true, choice), Transform<EngineSP>(13, false, choice)))
            << "useSse " << choice.useSse << " use3dNow " << choice.use3dNow;
    EXPECT_TRUE(BitIdentical(Transform<EngineDP>(13, true, Choice(0, 1, 0)),
                             Transform<EngineDP>(13, false, Choice(0, 1, 0))));
}

// Largest distance between two outputs relative to the largest magnitude of
// the second, in single precision epsilons per stage.
double EpsPerStage(const std::vector<ComplexSP>& a, const std::vector<ComplexSP>& b, int32_t m)
{
    double largest = 0.0, magnitude = 0.0;
    for (size_t k = 0; k < a.size(); k++) {
        const double re = b[k].re, im = b[k].im;
        largest = std::max(largest, std::hypot(a[k].re - re, a[k].im - im));
        magnitude = std::max(magnitude, std::hypot(re, im));
    }
    return largest / magnitude / std::numeric_limits<float>::epsilon() / m;
}

// The SSE runs round every product and sum, so they differ from the scalar
// runs, but only in the last bits: the figures seen were about 0.1 eps per
// stage; the bound is 0.4, the one the scalar runs keep against FFTW.
TEST_F(SimdDrivers, SseRunsDifferFromScalarRunsInTheLastBits)
{
    for (const DriverCase& c : driverCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        const std::vector<ComplexSP> sse = Transform<EngineSP>(c.m, c.burst, Choice(1, 0, 0));
        const std::vector<ComplexSP> scalar = Transform<EngineSP>(c.m, c.burst, Choice(0, 0, 0));
        EXPECT_FALSE(BitIdentical(sse, scalar));
        EXPECT_LE(EpsPerStage(sse, scalar, c.m), 0.4);
    }
}

// The SSE2 permutation keeps (1/n, 1/n) at bytes 128..143, where no kernel
// writes, and swaps through bytes 16..31: the last swap is of element n-1
// with itself, so the slot ends holding the scaled last element.
TEST_F(SimdDrivers, Sse2PermutationUsesItsSlots)
{
    const int32_t m = 10, n = 1 << m;
    MakeBitReverseTable(m);
    MakeNoise<EngineDP>(n, 5u);
    auto expected = MakeAlignedArray<ComplexDP>(n);
    for (int32_t i = 0; i < n; i++) {
        const ComplexDP v = DataDP()[fftWorkspace.bitReverse[i]];
        expected[i] = {v.re / n, v.im / n};
    }
    Sse2PermuteDP(DataDP(), fftWorkspace.bitReverse, n, 1.0 / n);
    EXPECT_EQ(std::memcmp(DataDP(), expected.get(), sizeof(ComplexDP) * n), 0);
    const double* const d = reinterpret_cast<const double*>(simdConstants);
    EXPECT_EQ(d[2], expected[n - 1].re);
    EXPECT_EQ(d[3], expected[n - 1].im);

    std::memset(simdConstants, 0, simdConstantsBytes);
    MakeTables<EngineDP>(m);
    simdChoice = Choice(0, 1, 0);
    FftPlainDP(m, n);
    EXPECT_EQ(d[16], 1.0 / n);
    EXPECT_EQ(d[17], 1.0 / n);
}

}  // namespace
