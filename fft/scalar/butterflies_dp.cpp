// fft/scalar/butterflies_dp.cpp: the double precision scalar kernels.
#include "fft/fft.h"
#include "fft/scalar/butterfly_loop.h"

// Applies one, two or four butterflies per group with the factors that twiddleSetDP holds at the
// call, so it must be filled beforehand.
void Butterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<1, double>(count, start, span, base, twiddleSetDP);
}

void Butterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<2, double>(count, start, span, base, twiddleSetDP);
}

// At span 8, start 0, base[0..3] pair with base[4..7].
void Butterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<4, double>(count, start, span, base, twiddleSetDP);
}
