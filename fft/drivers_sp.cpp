// fft/drivers_sp.cpp: the single precision transforms, FftPlainSP and FftBurstSP.
#include "fft/driver_loops.h"
#include "fft/fft.h"

// 1/n, exact in single precision for every power of two n.
static float dsScale(int32_t n)
{
    return static_cast<float>(1.0 / n);
}

void FftPlainSP([[maybe_unused]] int32_t m, int32_t n)
{
    // The m stages are counted by half-span: 1, 2, ..., n/2.
    ComplexSP* const data = DataSP();
    dlPermute(data, fftWorkspace.bitReverse, n, dsScale(n));
    dlStages(data, n, TwiddlesSP(), 1, twiddleSetSP, ChooseKernelSP);
}

void FftBurstSP(int32_t m, int32_t n)
{
    dlBurst(m, n, WorkSP(), DataSP(), ShortTwiddlesSP(), TwiddlesSP(), dsScale(n), twiddleSetSP,
            ChooseKernelSP);
}
