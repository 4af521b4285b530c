// fft/workspace.cpp: the engine's process-wide records, the carving of the workspace and its first touch.
#include <cstddef>

#include "fft/fft.h"

// Derived from PI_D, as the single precision tables and signal expect.
float PI_F = static_cast<float>(PI_D);

FftWorkspace fftWorkspace;
unsigned char* simdConstants;
SimdChoice simdChoice;
TwiddleSetSP twiddleSetSP;
TwiddleSetDP twiddleSetDP;

void CarveWorkspace(void* base, int32_t maxPoints)
{
    unsigned char* const b = static_cast<unsigned char*>(base);
    fftWorkspace.base = b;
    fftWorkspace.points = maxPoints;
    fftWorkspace.work = b + RegionOffset(regionWork, maxPoints);
    fftWorkspace.data = b + RegionOffset(regionData, maxPoints);
    fftWorkspace.twiddles = b + RegionOffset(regionTwiddles, maxPoints);
    fftWorkspace.shortTwiddles = b + RegionOffset(regionShortTwiddles, maxPoints);
    fftWorkspace.bitReverse = reinterpret_cast<int32_t*>(b + RegionOffset(regionBitReverse, maxPoints));
}

// 4096 bytes is the smallest page of x86-64; larger pages are touched more
// than once, which costs nothing. The volatile store cannot be dropped as a
// write that nothing reads.
void TouchWorkspacePages(void* base, size_t bytes)
{
    constexpr size_t pageBytes = 4096;
    volatile unsigned char* const b = static_cast<unsigned char*>(base);
    for (size_t offset = 0; offset < bytes; offset += pageBytes) b[offset] = 0;
    if (bytes > 0) b[bytes - 1] = 0;
}
