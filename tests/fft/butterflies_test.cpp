// tests/fft/butterflies_test.cpp: the scalar kernels on hand-checked butterflies.
#include <vector>

#include "tests/fft/fft_fixture.h"

namespace {

// A kernel call on one group: Q butterflies at offset start of a group of
// span elements.
struct KernelCase {
    int32_t q;
    int32_t start;
    int32_t span;
};

// Factors per butterfly q and their products with y = (3, 4):
// (1,0)*y = (3,4), (0,-1)*y = (4,-3), (-1,0)*y = (-3,-4), (0,1)*y = (-4,3).
constexpr double factors[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
constexpr double products[4][2] = {{3, 4}, {4, -3}, {-3, -4}, {-4, 3}};

// With x = (1, 2) and y = (3, 4) at every butterfly of the first group, the
// kernel must give x' = x + w*y and y' = x - w*y there and leave every other
// element alone, the second group included: with count = span the body runs
// once.
template <typename Engine>
void ExpectOneGroup(const KernelCase& c)
{
    using Complex = typename Engine::Complex;
    const int32_t half = c.span / 2;
    std::vector<Complex> a(2 * c.span);
    for (int32_t i = 0; i < 2 * c.span; i++) a[i] = {100.0f + i, -1.0f - i};
    auto& set = Engine::Set();
    Complex* const w[4] = {&set.w1, &set.w2, &set.w3, &set.w4};
    for (int32_t q = 0; q < c.q; q++) {
        a[c.start + q] = {1, 2};
        a[c.start + q + half] = {3, 4};
        *w[q] = {static_cast<typename Engine::Element>(factors[q][0]),
                 static_cast<typename Engine::Element>(factors[q][1])};
    }
    const std::vector<Complex> before = a;
    Engine::Choose(c.q)(c.span, c.start, c.span, a.data());

    for (int32_t i = 0; i < 2 * c.span; i++) {
        const int32_t q = i < half ? i - c.start : i - half - c.start;
        if (i >= c.span || q < 0 || q >= c.q) {
            EXPECT_EQ(a[i].re, before[i].re) << "element " << i;
            EXPECT_EQ(a[i].im, before[i].im) << "element " << i;
        } else if (i < half) {
            EXPECT_EQ(a[i].re, 1 + products[q][0]) << "x of butterfly " << q;
            EXPECT_EQ(a[i].im, 2 + products[q][1]) << "x of butterfly " << q;
        } else {
            EXPECT_EQ(a[i].re, 1 - products[q][0]) << "y of butterfly " << q;
            EXPECT_EQ(a[i].im, 2 - products[q][1]) << "y of butterfly " << q;
        }
    }
}

void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.q << " butterflies at " << c.start << " of span " << c.span;
}

class Kernels : public ::testing::TestWithParam<KernelCase> {};

TEST_P(Kernels, SingleButterfliesOfTheFirstGroup)
{
    ExpectOneGroup<EngineSP>(GetParam());
}
TEST_P(Kernels, DoubleButterfliesOfTheFirstGroup)
{
    ExpectOneGroup<EngineDP>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shapes, Kernels,
                         ::testing::Values(KernelCase{1, 0, 2}, KernelCase{2, 0, 4}, KernelCase{4, 0, 8},
                                           KernelCase{4, 4, 16}),
                         [](const auto& info) {
                             return "Q" + std::to_string(info.param.q) + "_start" +
                                    std::to_string(info.param.start) + "_span" +
                                    std::to_string(info.param.span);
                         });

// Every group below count is visited, and only once.
TEST(KernelLoop, Butterfly4DPVisitsEveryGroup)
{
    std::vector<ComplexDP> a(64, ComplexDP{1, 2});
    twiddleSetDP = {{0, -1}, {0, -1}, {0, -1}, {0, -1}};
    Butterfly4DP(64, 4, 16, a.data());
    for (int32_t i = 0; i < 64; i++) {
        const int32_t r = i % 16;
        const bool x = r >= 4 && r < 8, y = r >= 12;
        // y = (1, 2) times -I is (2, -1).
        EXPECT_EQ(a[i].re, x ? 3.0 : y ? -1.0 : 1.0) << i;
        EXPECT_EQ(a[i].im, x ? 1.0 : y ? 3.0 : 2.0) << i;
    }
}

// The single precision butterfly rounds only when it stores: with
// w = y = (1 + 2^-12, +-2^-12), tr = 1 + 2^-11 + 2^-23 exactly in double,
// while float arithmetic would round the product y.re*w.re to 1 + 2^-11 first.
TEST(KernelLoop, SingleButterflyRoundsOnlyOnStoring)
{
    ComplexSP a[2] = {{0, 0}, {0x1.001p0f, 0x1p-12f}};
    twiddleSetSP.w1 = {0x1.001p0f, -0x1p-12f};
    Butterfly1SP(2, 0, 2, a);
    EXPECT_EQ(a[0].re, 0x1.002002p0f);
    EXPECT_EQ(a[0].im, 0.0f);
    EXPECT_EQ(a[1].re, -0x1.002002p0f);
    EXPECT_EQ(a[1].im, 0.0f);
}

}  // namespace
