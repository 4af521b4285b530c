// fft/kernel_choice.cpp: which butterfly kernel serves a stage of half-span L, per precision.
//
// The one place where kernels are chosen. Every half-span from 4 up, the outer
// stages of the blocked drivers included, takes the four-butterfly kernel.
// SIMD kernels are reached only through fftSimdKernels, so this library names
// none of them; the version 2 edition (fftExtendedPrecision) never reaches
// them at all. simdChoice is read at every call.
#include "fft/fft.h"

const FftSimdKernels* fftSimdKernels = nullptr;
int32_t fftExtendedPrecision = 0;

int32_t SimdKernelsInstalled()
{
    return fftSimdKernels != nullptr ? 1 : 0;
}

// The installed table, or null where no SIMD kernel may run.
static const FftSimdKernels* kcSimd()
{
    return fftExtendedPrecision ? nullptr : fftSimdKernels;
}

// Half-span 1 has no SSE kernel: with useSse alone it stays scalar, and with
// both flags set it takes the 3DNow! kernel while the later stages take SSE.
KernelSP ChooseKernelSP(int32_t halfSpan)
{
    if (fftExtendedPrecision) {
        if (halfSpan == 1) return ExtendedButterfly1SP;
        if (halfSpan == 2) return ExtendedButterfly2SP;
        return ExtendedButterfly4SP;
    }
    const FftSimdKernels* const simd = kcSimd();
    const int32_t sse = simd && simdChoice.useSse;
    const int32_t amd = simd && simdChoice.use3dNow;
    if (halfSpan == 1) return amd ? simd->amd3DNowButterfly1SP : Butterfly1SP;
    if (halfSpan == 2) {
        if (sse) return simd->sseButterfly2SP;
        return amd ? simd->amd3DNowButterfly2SP : Butterfly2SP;
    }
    if (sse) return simd->sseButterfly4SP;
    return amd ? simd->amd3DNowButterfly4SP : Butterfly4SP;
}

KernelDP ChooseKernelDP(int32_t halfSpan)
{
    if (fftExtendedPrecision) {
        if (halfSpan == 1) return ExtendedButterfly1DP;
        if (halfSpan == 2) return ExtendedButterfly2DP;
        return ExtendedButterfly4DP;
    }
    const FftSimdKernels* const simd = kcSimd();
    const int32_t sse2 = simd && simdChoice.useSse2;
    if (halfSpan == 1) return sse2 ? simd->sse2Butterfly1DP : Butterfly1DP;
    if (halfSpan == 2) return sse2 ? simd->sse2Butterfly2DP : Butterfly2DP;
    return sse2 ? simd->sse2Butterfly4DP : Butterfly4DP;
}

PermuteDP ChoosePermuteDP()
{
    const FftSimdKernels* const simd = kcSimd();
    return simd && simdChoice.useSse2 ? simd->sse2PermuteDP : nullptr;
}
