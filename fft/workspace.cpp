// fft/workspace.cpp: the engine's process-wide records and the carving of the workspace.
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
    const size_t p = static_cast<size_t>(maxPoints);
    fftWorkspace.base = b;
    fftWorkspace.points = maxPoints;
    fftWorkspace.work = b;
    fftWorkspace.data = b + 16 * p;
    fftWorkspace.twiddles = b + 32 * p;
    fftWorkspace.shortTwiddles = b + 40 * p;
    fftWorkspace.bitReverse = reinterpret_cast<int32_t*>(b + 48 * p);
}
