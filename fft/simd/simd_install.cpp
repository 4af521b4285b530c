// fft/simd/simd_install.cpp: plugs the SIMD kernels into the drivers' kernel choice.
#include "fft/fft.h"

// Gathers the SIMD kernels in one constant table and publishes it through fftSimdKernels, without
// checking here what the processor supports.
static const FftSimdKernels siKernels = {
    .sseButterfly2SP = SseButterfly2SP,
    .sseButterfly4SP = SseButterfly4SP,
    .amd3DNowButterfly1SP = Amd3DNowButterfly1SP,
    .amd3DNowButterfly2SP = Amd3DNowButterfly2SP,
    .amd3DNowButterfly4SP = Amd3DNowButterfly4SP,
    .sse2Butterfly1DP = Sse2Butterfly1DP,
    .sse2Butterfly2DP = Sse2Butterfly2DP,
    .sse2Butterfly4DP = Sse2Butterfly4DP,
    .sse2PermuteDP = Sse2PermuteDP,
};

void InstallSimdKernels()
{
    // The table is static, so the stored pointer stays valid until the program ends.
    fftSimdKernels = &siKernels;
}
