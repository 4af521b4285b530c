// fft/drivers_dp.cpp: the double precision transforms, FftPlainDP and FftBurstDP.
#include "fft/driver_loops.h"
#include "fft/fft.h"

void FftPlainDP(int32_t m, int32_t n)
{
    (void)m;  // n = 2^m; the stage loop counts half-spans up to n/2
    ComplexDP* const data = DataDP();
    dlPermute(data, fftWorkspace.bitReverse, n, 1.0 / n);
    dlStages(data, n, TwiddlesDP(), 1, twiddleSetDP, ChooseKernelDP);
}

void FftBurstDP(int32_t m, int32_t n)
{
    dlBurst(m, n, WorkDP(), DataDP(), ShortTwiddlesDP(), TwiddlesDP(), 1.0 / n,
            twiddleSetDP, ChooseKernelDP);
}
