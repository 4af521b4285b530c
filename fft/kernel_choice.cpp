// fft/kernel_choice.cpp: which butterfly kernel serves a stage of half-span L, per precision.
//
// The one place where kernels are chosen: SIMD kernels, and the extended
// precision set of the older edition, plug in here. Every half-span from 4 up,
// the outer stages of the blocked drivers included, takes the four-butterfly
// kernel. Only the plain floating-point kernels exist so far, so the choice
// does not yet consult simdChoice.
#include "fft/fft.h"

KernelSP ChooseKernelSP(int32_t halfSpan)
{
    if (halfSpan == 1) return Butterfly1SP;
    if (halfSpan == 2) return Butterfly2SP;
    return Butterfly4SP;
}

KernelDP ChooseKernelDP(int32_t halfSpan)
{
    if (halfSpan == 1) return Butterfly1DP;
    if (halfSpan == 2) return Butterfly2DP;
    return Butterfly4DP;
}
