// tests/fft/kernel_choice_test.cpp: which kernel and permutation every combination of flags and editions selects.
#include <vector>

#include "tests/fft/simd_fixture.h"

namespace {

// The three kernels of one precision, for half-spans 1, 2 and 4 and more.
template <typename Kernel>
struct KernelRow {
    Kernel l1, l2, l4;
};

// Single precision selection by (useSse, use3dNow); useSse2 plays no part.
KernelRow<KernelSP> ExpectedSP(int32_t useSse, int32_t use3dNow)
{
    if (useSse && use3dNow) return {Amd3DNowButterfly1SP, SseButterfly2SP, SseButterfly4SP};
    if (useSse) return {Butterfly1SP, SseButterfly2SP, SseButterfly4SP};
    if (use3dNow) return {Amd3DNowButterfly1SP, Amd3DNowButterfly2SP, Amd3DNowButterfly4SP};
    return {Butterfly1SP, Butterfly2SP, Butterfly4SP};
}

// Double precision selection by useSse2 alone, every stage included.
KernelRow<KernelDP> ExpectedDP(int32_t useSse2)
{
    if (useSse2) return {Sse2Butterfly1DP, Sse2Butterfly2DP, Sse2Butterfly4DP};
    return {Butterfly1DP, Butterfly2DP, Butterfly4DP};
}

template <typename Kernel>
void ExpectRow(Kernel (*choose)(int32_t), const KernelRow<Kernel>& row)
{
    EXPECT_EQ(choose(1), row.l1) << "half-span 1";
    EXPECT_EQ(choose(2), row.l2) << "half-span 2";
    // The outer stages of the blocked drivers take the same four-butterfly kernel.
    for (int32_t half : {4, 8, 4096, 8192, 524288}) EXPECT_EQ(choose(half), row.l4) << "half-span " << half;
}

std::vector<SimdChoice> EveryChoice()
{
    std::vector<SimdChoice> choices;
    for (int32_t bits = 0; bits < 8; bits++)
        choices.push_back(Choice(bits & 1, (bits >> 1) & 1, (bits >> 2) & 1));
    return choices;
}

using KernelChoice = SimdTest;

// Every row of both selection tables, the flags read at each call.
TEST_F(KernelChoice, FollowsTheSelectionTables)
{
    for (const SimdChoice c : EveryChoice()) {
        simdChoice = c;
        SCOPED_TRACE(testing::Message()
                     << "useSse " << c.useSse << " useSse2 " << c.useSse2 << " use3dNow " << c.use3dNow);
        ExpectRow(ChooseKernelSP, ExpectedSP(c.useSse, c.use3dNow));
        ExpectRow(ChooseKernelDP, ExpectedDP(c.useSse2));
        EXPECT_EQ(ChoosePermuteDP(), c.useSse2 ? Sse2PermuteDP : nullptr);
    }
}

// A program without the SIMD library runs the plain kernels whatever the flags.
TEST_F(KernelChoice, WithoutInstalledKernelsOnlyScalar)
{
    EXPECT_EQ(SimdKernelsInstalled(), 1);
    fftSimdKernels = nullptr;
    EXPECT_EQ(SimdKernelsInstalled(), 0);
    for (const SimdChoice c : EveryChoice()) {
        simdChoice = c;
        ExpectRow(ChooseKernelSP, ExpectedSP(0, 0));
        ExpectRow(ChooseKernelDP, ExpectedDP(0));
        EXPECT_EQ(ChoosePermuteDP(), nullptr);
    }
}

// The version 2 edition takes the extended-precision kernels and never a SIMD
// one, even where the kernels are installed and every flag is set.
TEST_F(KernelChoice, Version2EditionOnlyExtended)
{
    fftExtendedPrecision = 1;
    for (const SimdChoice c : EveryChoice()) {
        simdChoice = c;
        ExpectRow<KernelSP>(ChooseKernelSP,
                            {ExtendedButterfly1SP, ExtendedButterfly2SP, ExtendedButterfly4SP});
        ExpectRow<KernelDP>(ChooseKernelDP,
                            {ExtendedButterfly1DP, ExtendedButterfly2DP, ExtendedButterfly4DP});
        EXPECT_EQ(ChoosePermuteDP(), nullptr);
    }
}

}  // namespace
