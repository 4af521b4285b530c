// fft/working_set.cpp: the bytes of the workspace that one timed driver call touches.
#include "fft/fft.h"

// The plain drivers permute data in place through bitReverse and read every
// entry of twiddles (their last stage steps through all n/2). The blocked
// drivers read all of data, write all of work, read all of shortTwiddles in
// the in-block stages, every twiddle in the outer stages, and the 13-bit
// bitReverse in each gather.
template <typename Complex>
static FftWorkingSet wsCount(int32_t m)
{
    const int64_t n = int64_t{1} << m;
    const int64_t blockPoints = int64_t{1} << (m < blockExponentCap ? m : blockExponentCap);
    const int64_t element = sizeof(Complex);
    FftWorkingSet set{};
    set.regionBytes[regionData] = n * element;
    set.regionBytes[regionTwiddles] = n / 2 * element;
    set.regionBytes[regionBitReverse] = blockPoints * static_cast<int64_t>(sizeof *fftWorkspace.bitReverse);
    if (m > plainDriverMaxExponent) {
        set.regionBytes[regionWork] = n * element;
        set.regionBytes[regionShortTwiddles] = blockPoints / 2 * element;
    }
    for (int32_t r = 0; r < fftRegionCount; r++) set.totalBytes += set.regionBytes[r];
    return set;
}

FftWorkingSet CountWorkingSetSP(int32_t m)
{
    return wsCount<ComplexSP>(m);
}

FftWorkingSet CountWorkingSetDP(int32_t m)
{
    return wsCount<ComplexDP>(m);
}
