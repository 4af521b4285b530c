// tests/fft/simd_kernels_test.cpp: the SIMD kernels one call at a time: layouts, rounding, and against their scalar twins.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/fft/simd_fixture.h"

namespace {

using SimdKernels = SimdTest;

// ---- the factor layouts of simdConstants --------------------------------

// Factors w1..w4 = (1, 2), (3, 4), (5, 6), (7, 8), so that every entry of a
// layout names the factor and part it came from.
template <typename Set>
void SetNumberedFactors(Set& set)
{
    set = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
}

struct LayoutCase {
    const char* kernel;
    bool dp;
    std::function<void()> call;
    std::vector<double> expected;  // c[0..] or d[0..]; everything after stays as it was
};

std::vector<LayoutCase> LayoutCases()
{
    alignas(16) static ComplexSP singles[16];
    alignas(16) static ComplexDP doubles[16];
    const std::vector<double> grouped4 = {2, -2, 4, -4, 6, -6, 8, -8, 1, 1, 3, 3, 5, 5, 7, 7};
    return {
        {"SseButterfly2SP", false, [] { SseButterfly2SP(4, 0, 4, singles); }, {2, -2, 4, -4, 1, 1, 3, 3}},
        {"SseButterfly4SP", false, [] { SseButterfly4SP(8, 0, 8, singles); }, grouped4},
        {"Amd3DNowButterfly1SP", false, [] { Amd3DNowButterfly1SP(2, 0, 2, singles); }, {2, -2, 1, 1}},
        {"Amd3DNowButterfly2SP",
         false,
         [] { Amd3DNowButterfly2SP(4, 0, 4, singles); },
         {2, -2, 1, 1, 4, -4, 3, 3}},
        {"Amd3DNowButterfly4SP", false, [] { Amd3DNowButterfly4SP(8, 0, 8, singles); }, grouped4},
        {"Sse2Butterfly1DP", true, [] { Sse2Butterfly1DP(2, 0, 2, doubles); }, {2, -2, 1, 1}},
        {"Sse2Butterfly2DP", true, [] { Sse2Butterfly2DP(4, 0, 4, doubles); }, {2, -2, 4, -4, 1, 1, 3, 3}},
        {"Sse2Butterfly4DP", true, [] { Sse2Butterfly4DP(8, 0, 8, doubles); }, grouped4},
    };
}

TEST_F(SimdKernels, WriteTheirFactorLayouts)
{
    SetNumberedFactors(twiddleSetSP);
    SetNumberedFactors(twiddleSetDP);
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.kernel);
        std::memset(simdConstants, 0x7f, simdConstantsBytes);
        c.call();
        const float* const f = reinterpret_cast<const float*>(simdConstants);
        const double* const d = reinterpret_cast<const double*>(simdConstants);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(c.dp ? d[i] : f[i], c.expected[i]) << "entry " << i;
        const size_t used = c.expected.size() * (c.dp ? 8 : 4);
        for (size_t b = used; b < 256; b++) ASSERT_EQ(simdConstants[b], 0x7f) << "byte " << b;
    }
}

// ---- rounding of the single precision kernels ----------------------------

// One single precision SIMD kernel and the shape of a call.
struct ShapeSP {
    const char* kernel;
    KernelSP call;
    int32_t q, start, span;
};

const ShapeSP shapesSP[] = {
    {"Amd3DNowButterfly1SP", Amd3DNowButterfly1SP, 1, 0, 2},
    {"SseButterfly2SP", SseButterfly2SP, 2, 0, 4},
    {"Amd3DNowButterfly2SP", Amd3DNowButterfly2SP, 2, 0, 4},
    {"SseButterfly4SP", SseButterfly4SP, 4, 0, 8},
    {"SseButterfly4SP", SseButterfly4SP, 4, 4, 16},
    {"Amd3DNowButterfly4SP", Amd3DNowButterfly4SP, 4, 0, 8},
    {"Amd3DNowButterfly4SP", Amd3DNowButterfly4SP, 4, 4, 16},
};

// With x = 0 and w = y = (1 + 2^-12, +-2^-12) (w.im negative), t.re is
// 1 + 2^-11 + 2^-23 exactly, which the scalar kernels store. The SIMD kernels
// round y.re*w.re = 1 + 2^-11 + 2^-24 to 1 + 2^-11 (a tie, to even) and then
// t.re = that + 2^-24 again to 1 + 2^-11. Both groups of a two-group call are
// set; every other element must stay as it was.
TEST_F(SimdKernels, SingleKernelsRoundEveryProductAndSum)
{
    for (const ShapeSP& s : shapesSP) {
        SCOPED_TRACE(testing::Message() << s.kernel << " start " << s.start << " span " << s.span);
        const int32_t half = s.span / 2;
        auto a = MakeAlignedArray<ComplexSP>(2 * s.span);
        for (int32_t i = 0; i < 2 * s.span; i++) a[i] = {100.0f + i, -1.0f - i};
        twiddleSetSP = {};
        ComplexSP* const w[4] = {&twiddleSetSP.w1, &twiddleSetSP.w2, &twiddleSetSP.w3, &twiddleSetSP.w4};
        for (int32_t q = 0; q < s.q; q++) *w[q] = {0x1.001p0f, -0x1p-12f};
        std::vector<int32_t> role(2 * s.span, 0);  // 1: x, 2: y of a butterfly
        for (int32_t k = 0; k < 2 * s.span; k += s.span) {
            for (int32_t q = 0; q < s.q; q++) {
                a[k + s.start + q] = {0, 0};
                a[k + s.start + q + half] = {0x1.001p0f, 0x1p-12f};
                role[k + s.start + q] = 1;
                role[k + s.start + q + half] = 2;
            }
        }
        const std::vector<ComplexSP> before(a.get(), a.get() + 2 * s.span);
        s.call(2 * s.span, s.start, s.span, a.get());
        for (int32_t i = 0; i < 2 * s.span; i++) {
            const float re = role[i] == 1 ? 0x1.002p0f : role[i] == 2 ? -0x1.002p0f : before[i].re;
            const float im = role[i] == 0 ? before[i].im : 0.0f;
            EXPECT_EQ(a[i].re, re) << "element " << i;
            EXPECT_EQ(a[i].im, im) << "element " << i;
        }
    }
}

// ---- against the scalar twins on whole arrays ----------------------------

// A call of a kernel and its twin on copies of the same noisy array, with
// factors from the unit circle. count is below the array's length, so the
// groups past count must come out untouched as well.
struct TwinCase {
    int32_t q, start, span, count;
};

const TwinCase twinCases[] = {
    {1, 0, 2, 1024},   {2, 0, 4, 1024},    {4, 0, 8, 1024},
    {4, 12, 32, 1024}, {4, 60, 128, 1024}, {4, 0, 1024, 1024},
};
constexpr int32_t twinLength = 1024 + 256;

template <typename Engine>
void FillTwin(typename Engine::Complex* a, uint32_t seed)
{
    using Element = typename Engine::Element;
    uint32_t state = seed;
    for (int32_t i = 0; i < twinLength; i++) {
        state = state * 1664525u + 1013904223u;
        const double u = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        state = state * 1664525u + 1013904223u;
        const double v = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        a[i] = {static_cast<Element>(u), static_cast<Element>(v)};
    }
    auto& set = Engine::Set();
    typename Engine::Complex* const w[4] = {&set.w1, &set.w2, &set.w3, &set.w4};
    for (int32_t q = 0; q < 4; q++) {
        const double angle = -0.37 - 0.91 * q - 0.001 * seed;
        *w[q] = {static_cast<Element>(std::cos(angle)), static_cast<Element>(std::sin(angle))};
    }
}

// Runs kernel and twin on the same input; returns both outputs.
template <typename Engine, typename Kernel>
void RunTwins(Kernel kernel, Kernel twin, const TwinCase& c, typename Engine::Complex* out,
              typename Engine::Complex* twinOut)
{
    FillTwin<Engine>(out, 99u + c.start + c.span);
    std::memcpy(twinOut, out, sizeof(typename Engine::Complex) * twinLength);
    kernel(c.count, c.start, c.span, out);
    twin(c.count, c.start, c.span, twinOut);
}

KernelDP ScalarDP(int32_t q)
{
    return q == 1 ? Butterfly1DP : q == 2 ? Butterfly2DP : Butterfly4DP;
}
KernelDP Sse2DP(int32_t q)
{
    return q == 1 ? Sse2Butterfly1DP : q == 2 ? Sse2Butterfly2DP : Sse2Butterfly4DP;
}

TEST_F(SimdKernels, Sse2KernelsEqualScalarBitForBit)
{
    auto a = MakeAlignedArray<ComplexDP>(twinLength);
    auto b = MakeAlignedArray<ComplexDP>(twinLength);
    for (const TwinCase& c : twinCases) {
        RunTwins<EngineDP>(Sse2DP(c.q), ScalarDP(c.q), c, a.get(), b.get());
        EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(ComplexDP) * twinLength), 0)
            << c.q << " butterflies at " << c.start << " of span " << c.span;
    }
}

// The 3DNow! kernel of each shape beside its SSE counterpart (half-span 1 has
// none) and beside the scalar kernel.
struct TwinsSP {
    KernelSP amd, sse, scalar;
};

TwinsSP KernelsSP(int32_t q)
{
    if (q == 1) return {Amd3DNowButterfly1SP, nullptr, Butterfly1SP};
    if (q == 2) return {Amd3DNowButterfly2SP, SseButterfly2SP, Butterfly2SP};
    return {Amd3DNowButterfly4SP, SseButterfly4SP, Butterfly4SP};
}

// The interleaved layout of Amd3DNowButterfly2SP and the grouped one of
// SseButterfly2SP give the same values, as do the two four-butterfly kernels.
TEST_F(SimdKernels, SseAnd3DNowKernelsAgreeBitForBit)
{
    auto a = MakeAlignedArray<ComplexSP>(twinLength);
    auto b = MakeAlignedArray<ComplexSP>(twinLength);
    for (const TwinCase& c : twinCases) {
        const TwinsSP k = KernelsSP(c.q);
        if (k.sse == nullptr) continue;
        RunTwins<EngineSP>(k.sse, k.amd, c, a.get(), b.get());
        EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(ComplexSP) * twinLength), 0)
            << c.q << " butterflies at " << c.start << " of span " << c.span;
    }
}

// Inputs in [-1, 1) and |w| = 1: every product is below 1, t below 2, x +- t
// below 4. The SIMD kernels add at most four roundings (two products, t,
// x +- t: 2^-25, 2^-25, 2^-24, 2^-23) to the scalar kernel's one (2^-23), so
// they stay within 2^-21 of it; and they do differ, in some last bits.
constexpr double singleTwinBound = 0x1p-21;

TEST_F(SimdKernels, SingleKernelsDifferFromScalarInTheLastBits)
{
    auto a = MakeAlignedArray<ComplexSP>(twinLength);
    auto b = MakeAlignedArray<ComplexSP>(twinLength);
    for (const TwinCase& c : twinCases) {
        const TwinsSP k = KernelsSP(c.q);
        for (KernelSP simd : {k.amd, k.sse}) {
            if (simd == nullptr) continue;
            SCOPED_TRACE(testing::Message() << c.q << " butterflies at " << c.start << " of span " << c.span);
            RunTwins<EngineSP>(simd, k.scalar, c, a.get(), b.get());
            double largest = 0.0;
            int32_t differing = 0;
            for (int32_t i = 0; i < twinLength; i++) {
                for (const double delta : {a[i].re - b[i].re, a[i].im - b[i].im}) {
                    largest = std::max(largest, std::fabs(delta));
                    differing += delta != 0.0;
                }
                if (i >= c.count) {
                    EXPECT_EQ(a[i].re, b[i].re) << "past count, element " << i;
                    EXPECT_EQ(a[i].im, b[i].im) << "past count, element " << i;
                }
            }
            EXPECT_LE(largest, singleTwinBound);
            EXPECT_GT(differing, 0);
        }
    }
}

}  // namespace
