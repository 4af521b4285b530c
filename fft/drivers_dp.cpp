// fft/drivers_dp.cpp: the double precision transforms, FftPlainDP and FftBurstDP.
#include "fft/driver_loops.h"
#include "fft/fft.h"

void FftPlainDP([[maybe_unused]] int32_t m, int32_t n)
{
    // The m stages are counted by half-span: 1, 2, ..., n/2.
    ComplexDP* const data = DataDP();
    const double s = 1.0 / n;
    if (const PermuteDP sse2 = ChoosePermuteDP())
        sse2(data, fftWorkspace.bitReverse, n, s);
    else
        dlPermute(data, fftWorkspace.bitReverse, n, s);
    dlStages(data, n, TwiddlesDP(), 1, twiddleSetDP, ChooseKernelDP);
}

void FftBurstDP(int32_t m, int32_t n)
{
    dlBurst(m, n, WorkDP(), DataDP(), ShortTwiddlesDP(), TwiddlesDP(), 1.0 / n, twiddleSetDP, ChooseKernelDP);
}
